// A time reply's extension fields come from anyone on the path: they must
// be read with every length checked, and what is read must lie inside the
// datagram.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/nts_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TNtsReplyFields reply = ReadNtsReplyFields(data, size);
  if (size < kNtpPacketSize && reply.Fault.empty()) std::abort();
  if (reply.Fault.empty() && reply.HasAuthenticator) {
    if (reply.AuthenticatedLength < kNtpPacketSize || reply.AuthenticatedLength >= size) std::abort();
    if (reply.Nonce.empty() || reply.Ciphertext.size() < kNtsSivTagSize) std::abort();
    if (reply.AuthenticatedLength + 8 + reply.Nonce.size() + reply.Ciphertext.size() > size) std::abort();
  }
  // The same bytes as an opened plaintext: cookies of their limits only.
  std::vector<std::uint8_t> plaintext(data, data + size);
  std::vector<std::vector<std::uint8_t>> cookies;
  if (ReadNtsCookies(plaintext, cookies).empty())
    for (const auto& cookie : cookies)
      if (cookie.empty() || cookie.size() > 1024 || cookie.size() % 4 != 0) std::abort();
  // Fields split back to back, inside the bytes.
  std::vector<TNtpExtensionField> fields;
  if (ReadExtensionFields(data, size, fields).empty()) {
    std::size_t at = 0;
    for (const auto& f : fields) {
      if (f.Offset != at || f.Length < 4 || f.Length % 4 != 0) std::abort();
      at += f.Length;
    }
    if (at != size) std::abort();
  }
  return 0;
}
