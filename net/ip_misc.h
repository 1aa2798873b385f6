// Network helpers: the sockets library's start and exit steps, name
// resolution and dotted address text.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sockets.h"

// Whether the sockets library started when the program loaded. The routines
// do not check it: if the library did not start, the socket calls report
// their own errors.
extern bool WinsockStarted;

// The start step, run once when the program loads: asks for version 1.1 and
// counts the library as started unless it answered 10022, 10091 or 10092.
void StartSocketsLibrary();
// The exit step, run once at program end: if the library started, ends a
// blocking call still in progress, then shuts the library down.
void StopSocketsLibrary();

// A host's IPv4 address in network byte order, or kNoAddress (-1): a dotted
// address is taken as it is, without a lookup; an empty host, a name the
// lookup does not find, or a lookup that takes longer than `timeout` gives
// kNoAddress.
constexpr std::uint32_t kNoAddress = 0xFFFFFFFFu;
constexpr std::chrono::milliseconds kDefaultLookupTimeout{10000};
std::uint32_t ResolveHost(const std::string& host, std::chrono::milliseconds timeout = kDefaultLookupTimeout);

// Every address of a host, IPv4 and IPv6, in the order to try them: a dotted
// IPv4 address or an IPv6 address ("::1", also in brackets "[::1]") as it
// is, without a lookup; a name through the resolver, which gives up after
// `timeout`. Empty when there is none; then `error`, when given, says why:
// the lookup's code (kErrHostNotFound no such name, kErrTryAgain no answer
// from the name service, kErrTimedOut, ...), kErrHostNotFound for an empty
// host or brackets without an IPv6 address. Ports are 0.
std::vector<sockets::TSocketAddress> ResolveHostAddresses(const std::string& host,
                                                          std::chrono::milliseconds timeout = kDefaultLookupTimeout,
                                                          int* error = nullptr);
// The addresses of a host that needs no lookup (an address, empty for a
// bracketed text that is none, or for no host), or nothing for a name the
// resolver has to look up.
std::optional<std::vector<sockets::TSocketAddress>> HostAddressesWithoutLookup(const std::string& host);

// Whether this machine has a route beyond itself: a datagram socket
// connected to a documentation address (192.0.2.1, 2001:db8::1), which
// only asks the routing table and sends nothing.
bool NetworkRouteExists();

// A failed lookup's code means the machine is offline rather than the name
// wrong: the name service did not answer (try again, timed out, the
// network down or unreachable), or it found nothing while no route leads
// anywhere (a name service of the machine's own that knows no network).
bool LookupFailureMeansNoNetwork(int error, bool route_exists);

// An address in network byte order as four decimal numbers, most significant
// byte first: 10.0.0.5.
std::string AddressToText(std::uint32_t address);
