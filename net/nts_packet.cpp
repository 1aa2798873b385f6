/*
 * Builds the extension fields of a time request and takes apart those of a reply. For a request,
 * NtsRequestFields comes first; its output is what gets sealed, and AppendNtsAuthenticator then
 * adds the result at the end. For a reply, ReadNtsReplyFields finds the authenticator and the
 * length it covers, and once the ciphertext has been opened elsewhere, ReadNtsCookies takes the
 * cookies from the plaintext. Both readers split their bytes with ReadExtensionFields, whose
 * entries point into the input, and copy out what they keep.
 */
#include "net/nts_packet.h"

#include <algorithm>

#include "net/nts_ke.h"

namespace {

// Writes only the low 16 bits, so lengths passed here must not exceed 65535.
void Put16(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::size_t Get16(const std::uint8_t* in) { return static_cast<std::size_t>(in[0] << 8 | in[1]); }

// Rounds up to a multiple of 4: 5 becomes 8, while 0 and 8 stay as they are.
std::size_t Padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

}  // namespace

std::string ReadExtensionFields(const std::uint8_t* data, std::size_t size, std::vector<TNtpExtensionField>& fields) {
  fields.clear();
  std::size_t at = 0;
  while (at < size) {
    if (size - at < 4) return "an extension field shorter than its header";
    TNtpExtensionField field;
    field.Type = static_cast<std::uint16_t>(Get16(data + at));
    field.Length = Get16(data + at + 2);
    // The minimum of 4 also guarantees progress: a length of 0 would leave the loop on the same
    // field forever.
    if (field.Length < 4 || field.Length % 4 != 0)
      return "an extension field of length " + std::to_string(field.Length);
    if (field.Length > size - at) return "an extension field past the end of the packet";
    field.Offset = at;
    // Points into the caller's buffer, which must stay alive and unchanged while the fields are
    // used.
    field.Body = data + at + 4;
    field.BodyLength = field.Length - 4;
    fields.push_back(field);
    at += field.Length;
  }
  return {};
}

void AppendExtensionField(std::vector<std::uint8_t>& out, std::uint16_t type, const std::uint8_t* body,
                          std::size_t length) {
  Put16(out, type);
  // The length written includes header and padding: a body of 5 bytes gives 12, that is 4 + 5 + 3
  // zeros. The body must not lie inside `out`, which may reallocate as it grows.
  Put16(out, 4 + Padded(length));
  if (length > 0) out.insert(out.end(), body, body + length);
  out.resize(out.size() + Padded(length) - length, 0);
}

std::vector<std::uint8_t> NtsRequestFields(const TNtpPacket& header, const std::vector<std::uint8_t>& unique_id,
                                           const std::vector<std::uint8_t>& cookie, std::size_t placeholders) {
  const auto head = EncodeNtpPacket(header);
  std::vector<std::uint8_t> out(head.begin(), head.end());
  AppendExtensionField(out, kNtsUniqueIdentifier, unique_id.data(), unique_id.size());
  AppendExtensionField(out, kNtsCookie, cookie.data(), cookie.size());
  // One zero body of the cookie's size serves all placeholders, so each takes as much room in the
  // request as the cookie itself.
  const std::vector<std::uint8_t> zeros(cookie.size(), 0);
  for (std::size_t i = 0; i < placeholders; ++i)
    AppendExtensionField(out, kNtsCookiePlaceholder, zeros.data(), zeros.size());
  return out;
}

void AppendNtsAuthenticator(std::vector<std::uint8_t>& packet, const std::vector<std::uint8_t>& nonce,
                            const std::vector<std::uint8_t>& ciphertext) {
  std::vector<std::uint8_t> body;
  // Both lengths are written without padding, so the reader can tell content from filler.
  Put16(body, nonce.size());
  Put16(body, ciphertext.size());
  body.insert(body.end(), nonce.begin(), nonce.end());
  // Pads the nonce so that the ciphertext starts on a multiple of 4; the ciphertext's own padding
  // comes from AppendExtensionField. A nonce of 16 and a ciphertext of 20 make a body of 40 and a
  // field of 44 bytes.
  body.resize(4 + Padded(nonce.size()), 0);
  body.insert(body.end(), ciphertext.begin(), ciphertext.end());
  AppendExtensionField(packet, kNtsAuthenticator, body.data(), body.size());
}

TNtsReplyFields ReadNtsReplyFields(const std::uint8_t* data, std::size_t size) {
  TNtsReplyFields reply;
  // Must come first, since size - kNtpPacketSize would wrap around for a shorter packet.
  if (data == nullptr || size < kNtpPacketSize) {
    reply.Fault = "shorter than an NTP header";
    return reply;
  }
  std::vector<TNtpExtensionField> fields;
  if (std::string fault = ReadExtensionFields(data + kNtpPacketSize, size - kNtpPacketSize, fields); !fault.empty()) {
    reply.Fault = fault;
    return reply;
  }
  // A missing identifier or authenticator is no fault here; the Has flags report it, and the
  // caller has to check them as well as Fault.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const TNtpExtensionField& field = fields[i];
    if (field.Type == kNtsUniqueIdentifier) {
      if (reply.HasUniqueId) {
        reply.Fault = "two unique identifiers";
        return reply;
      }
      reply.HasUniqueId = true;
      reply.UniqueId.assign(field.Body, field.Body + field.BodyLength);
    } else if (field.Type == kNtsAuthenticator) {
      // Nothing after it would be authenticated: it must be the last field.
      if (i + 1 != fields.size()) {
        reply.Fault = "extension fields after the authenticator";
        return reply;
      }
      if (field.BodyLength < 4) {
        reply.Fault = "an authenticator shorter than its lengths";
        return reply;
      }
      const std::size_t nonce_length = Get16(field.Body);
      const std::size_t cipher_length = Get16(field.Body + 2);
      // Checks the padded lengths against the body before any pointer is formed from them. Spare
      // bytes after the ciphertext are accepted.
      if (nonce_length == 0 || cipher_length < kNtsSivTagSize ||
          4 + Padded(nonce_length) + Padded(cipher_length) > field.BodyLength) {
        reply.Fault = "an authenticator of nonce length " + std::to_string(nonce_length) + " and ciphertext length " +
                      std::to_string(cipher_length) + " in " + std::to_string(field.BodyLength) + " bytes";
        return reply;
      }
      const std::uint8_t* nonce = field.Body + 4;
      const std::uint8_t* cipher = nonce + Padded(nonce_length);
      reply.HasAuthenticator = true;
      // Offset counts from the end of the NTP header, so the header is added back: after one
      // identifier field of 36 bytes the result is 48 + 36 = 84.
      reply.AuthenticatedLength = kNtpPacketSize + field.Offset;
      reply.Nonce.assign(nonce, nonce + nonce_length);
      reply.Ciphertext.assign(cipher, cipher + cipher_length);
    }
  }
  return reply;
}

std::string ReadNtsCookies(const std::vector<std::uint8_t>& plaintext,
                           std::vector<std::vector<std::uint8_t>>& cookies) {
  cookies.clear();
  std::vector<TNtpExtensionField> fields;
  // An empty plaintext has no fields, which gives success with no cookies.
  if (std::string fault = ReadExtensionFields(plaintext.data(), plaintext.size(), fields); !fault.empty())
    return "encrypted fields: " + fault;
  for (const TNtpExtensionField& field : fields) {
    if (field.Type != kNtsCookie) continue;
    if (field.BodyLength == 0 || field.BodyLength > kNtsMaxCookieSize)
      return "a cookie of " + std::to_string(field.BodyLength) + " bytes";
    // Copies the whole body, padding included, since the field records no separate cookie length.
    cookies.emplace_back(field.Body, field.Body + field.BodyLength);
  }
  return {};
}
