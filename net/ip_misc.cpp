/*
 * Turns host text into addresses and back, and helps to tell an offline machine from a wrong name.
 * A static object starts the sockets library while the program loads and stops it at exit, with
 * WinsockStarted carrying the outcome from one step to the other. ResolveHost gives a single IPv4
 * address, while ResolveHostAddresses tries HostAddressesWithoutLookup first and asks the resolver
 * only for a name. Both catch exceptions and report failure by value. The error code and the
 * result of NetworkRouteExists are the two inputs of LookupFailureMeansNoNetwork.
 */
#include "net/ip_misc.h"

#include <vector>

#include "platform/sockets.h"

bool WinsockStarted = false;

void StartSocketsLibrary() {
  WinsockStarted = false;
  const int result = sockets::Startup(0x0101);
  // Only these three mean the library is not there; anything else, success
  // included, counts as started.
  WinsockStarted = result != sockets::kErrInvalidArgument && result != sockets::kErrSystemNotReady &&
                   result != sockets::kErrVersionNotSupported;
}

void StopSocketsLibrary() {
  if (!WinsockStarted) return;
  if (sockets::IsBlocking()) sockets::CancelBlockingCall();
  sockets::Cleanup();
  WinsockStarted = false;
}

namespace {
// The unit's start-up and exit steps: the library is there before the
// program's own code runs and is shut down after it.
struct TSocketsLibrary {
  TSocketsLibrary() { StartSocketsLibrary(); }
  ~TSocketsLibrary() { StopSocketsLibrary(); }
  TSocketsLibrary(const TSocketsLibrary&) = delete;
  TSocketsLibrary& operator=(const TSocketsLibrary&) = delete;
};
const TSocketsLibrary library;
}  // namespace

std::uint32_t ResolveHost(const std::string& host, std::chrono::milliseconds timeout) {
  try {
    if (host.empty()) return kNoAddress;
    const std::uint32_t dotted = sockets::InetAddr(host);
    if (dotted != sockets::kNoneAddress) return dotted;
    std::vector<std::uint32_t> addresses;
    if (sockets::LookupHost(host, addresses, timeout) != 0 || addresses.empty()) return kNoAddress;
    return addresses.front();
  } catch (...) {
    return kNoAddress;
  }
}

std::optional<std::vector<sockets::TSocketAddress>> HostAddressesWithoutLookup(const std::string& host) {
  using TAddresses = std::vector<sockets::TSocketAddress>;
  if (host.empty()) return TAddresses{};
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    // Brackets hold an IPv6 address and nothing else.
    sockets::TSocketAddress v6;
    if (!sockets::ParseIPv6(host.substr(1, host.size() - 2), v6)) return TAddresses{};
    return TAddresses{v6};
  }
  const std::uint32_t dotted = sockets::InetAddr(host);
  if (dotted != sockets::kNoneAddress) return TAddresses{sockets::TSocketAddress::FromV4(dotted)};
  sockets::TSocketAddress v6;
  if (sockets::ParseIPv6(host, v6)) return TAddresses{v6};
  return std::nullopt;
}

std::vector<sockets::TSocketAddress> ResolveHostAddresses(const std::string& host, std::chrono::milliseconds timeout,
                                                          int* error) {
  // Stands unless the lookup or an exception gives another reason, so a lookup that succeeds
  // without any address also reports kErrHostNotFound.
  int why = sockets::kErrHostNotFound;
  std::vector<sockets::TSocketAddress> addresses;
  try {
    // A result that is present but empty is final: the text cannot be a name, so the resolver is
    // not asked.
    if (auto known = HostAddressesWithoutLookup(host)) {
      addresses = std::move(*known);
    } else if (const int code = sockets::LookupHostAddresses(host, addresses, timeout); code != 0) {
      addresses.clear();
      why = code;
    }
  } catch (...) {
    addresses.clear();
    why = sockets::kErrNoRecovery;
  }
  if (error) *error = addresses.empty() ? why : 0;
  return addresses;
}

bool NetworkRouteExists() {
  // One family with a route is enough. A family whose socket cannot be made is passed over, as on
  // a machine without IPv6.
  for (const bool v6 : {false, true}) {
    sockets::TSocketAddress documentation;
    if (v6) {
      if (!sockets::ParseIPv6("2001:db8::1", documentation)) continue;
    } else {
      documentation = sockets::TSocketAddress::FromV4(sockets::InetAddr("192.0.2.1"));
    }
    documentation.Port = 9;
    const sockets::TSocket socket = sockets::NewDatagramSocket(v6);
    if (socket == sockets::kInvalidSocket) continue;
    const bool routed = sockets::Connect(socket, documentation, std::chrono::milliseconds(0)) == 0;
    sockets::CloseSocket(socket);
    if (routed) return true;
  }
  return false;
}

bool LookupFailureMeansNoNetwork(int error, bool route_exists) {
  switch (error) {
    case sockets::kErrTryAgain:
    case sockets::kErrTimedOut:
    case sockets::kErrNetworkDown:
    case sockets::kErrNetworkUnreachable:
      return true;
    case sockets::kErrHostNotFound:
    case sockets::kErrNoData:
    case sockets::kErrNoRecovery:
      // These answers count as offline only without a route; with one, the name itself is taken to
      // be wrong.
      return !route_exists;
    default:
      return false;
  }
}

std::string AddressToText(std::uint32_t address) {
  const std::uint32_t host = sockets::NetToHost32(address);
  return std::to_string(host >> 24) + "." + std::to_string((host >> 16) & 0xFF) + "." +
         std::to_string((host >> 8) & 0xFF) + "." + std::to_string(host & 0xFF);
}
