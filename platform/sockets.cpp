// What both halves of the socket layer share: addresses and their text.
#include "platform/sockets.h"

#include <cerrno>
#include <cstring>

namespace sockets {
namespace {

// One part of a dotted address: decimal, octal after a leading 0, hexadecimal
// after 0x. False for an empty part, a stray character or an overflow.
bool ParsePart(const std::string& text, std::size_t& pos, std::uint64_t& value) {
  int base = 10;
  if (pos < text.size() && text[pos] == '0') {
    base = 8;
    if (pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
      base = 16;
      pos += 2;
    }
  }
  const std::size_t start = pos;
  value = 0;
  while (pos < text.size() && text[pos] != '.') {
    const char c = text[pos];
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    if (digit < 0 || digit >= base) return false;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > 0xFFFFFFFFull) return false;
    ++pos;
  }
  return pos > start;
}

}  // namespace

int ErrorFromErrno(int error_number) {
  switch (error_number) {
    case 0:
      return 0;
    case EINTR:
      return kErrInterrupted;
    case EBADF:
      return kErrBadHandle;
    case EACCES:
    case EPERM:
      return kErrAccessDenied;
    case EFAULT:
      return kErrFault;
    case EINVAL:
      return kErrInvalidArgument;
    case EMFILE:
    case ENFILE:
      return kErrTooManySockets;
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EAGAIN:
      return kErrWouldBlock;
    case EINPROGRESS:
      return kErrInProgress;
    case EALREADY:
      return kErrAlready;
    case ENOTSOCK:
      return kErrNotSocket;
    case EMSGSIZE:
      return kErrMessageSize;
    case EPROTONOSUPPORT:
      return kErrProtocolNotSupported;
    case EOPNOTSUPP:
      return kErrOperationNotSupported;
    case EAFNOSUPPORT:
      return kErrFamilyNotSupported;
    case EADDRINUSE:
      return kErrAddressInUse;
    case EADDRNOTAVAIL:
      return kErrAddressNotAvailable;
    case ENETDOWN:
      return kErrNetworkDown;
    case ENETUNREACH:
      return kErrNetworkUnreachable;
    case ENETRESET:
      return kErrNetworkReset;
    case ECONNABORTED:
      return kErrConnectionAborted;
    case ECONNRESET:
      return kErrConnectionReset;
    case ENOBUFS:
    case ENOMEM:
      return kErrNoBuffers;
    case EISCONN:
      return kErrAlreadyConnected;
    case ENOTCONN:
      return kErrNotConnected;
    case EPIPE:
#ifdef ESHUTDOWN
    case ESHUTDOWN:
#endif
      return kErrShutDown;
    case ETIMEDOUT:
      return kErrTimedOut;
    case ECONNREFUSED:
      return kErrConnectionRefused;
#ifdef EHOSTDOWN
    case EHOSTDOWN:
      return kErrHostDown;
#endif
    case EHOSTUNREACH:
      return kErrHostUnreachable;
    default:
      return kErrNetworkDown;
  }
}

TSocketAddress TSocketAddress::FromV4(std::uint32_t address, std::uint16_t port) {
  TSocketAddress result;
  std::memcpy(result.Bytes.data(), &address, 4);
  result.Port = port;
  return result;
}

std::uint32_t TSocketAddress::V4() const {
  std::uint32_t address = 0;
  std::memcpy(&address, Bytes.data(), 4);
  return address;
}

std::uint32_t InetAddr(const std::string& text) {
  std::uint64_t parts[4] = {};
  int count = 0;
  std::size_t pos = 0;
  for (;;) {
    if (count == 4 || !ParsePart(text, pos, parts[count])) return kNoneAddress;
    ++count;
    if (pos == text.size()) break;
    ++pos;  // the '.'
  }
  // The last part fills the bytes the others leave: a, a.b (8.24), a.b.c
  // (8.8.16), a.b.c.d.
  std::uint64_t host = 0;
  for (int i = 0; i + 1 < count; ++i) {
    if (parts[i] > 0xFF) return kNoneAddress;
    host |= parts[i] << (24 - 8 * i);
  }
  const int last_bits = 32 - 8 * (count - 1);
  if (parts[count - 1] >> last_bits) return kNoneAddress;
  host |= parts[count - 1];
  return HostToNet32(static_cast<std::uint32_t>(host));
}

}  // namespace sockets
