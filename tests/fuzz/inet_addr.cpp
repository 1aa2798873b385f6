// The dotted-address parser takes host names as the user typed them or as
// the server list file holds them: it must never misread, whatever comes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/ip_misc.h"
#include "platform/sockets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::uint32_t address = sockets::InetAddr(text);
  if (address == sockets::kNoneAddress) return 0;
  // Whatever form was accepted, its plain dotted text reads back the same.
  if (sockets::InetAddr(AddressToText(address)) != address) std::abort();
  // Only digits, dots and the letters of hexadecimal parts are accepted.
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'x' || c == 'X' || (c >= 'a' && c <= 'f') ||
          (c >= 'A' && c <= 'F')))
      std::abort();
  return 0;
}
