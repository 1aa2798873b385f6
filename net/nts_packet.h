// The NTS fields of an NTPv4 time request and its reply (RFC 8915 section
// 5, on the extension fields of RFC 5905 and RFC 7822): a pure codec of
// bytes. Sealing and opening the authenticator is nts_crypto's.
//
// An extension field is a 16-bit type, a 16-bit length of the whole field
// (header included, a multiple of 4) and the body, padded with zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/sntp.h"

enum : std::uint16_t {
  kNtsUniqueIdentifier = 0x0104,
  kNtsCookie = 0x0204,
  kNtsCookiePlaceholder = 0x0304,
  kNtsAuthenticator = 0x0404,
  // No type any server acts on: what a request encrypts where it has
  // nothing else (servers pass over fields they do not know).
  kNtsPaddingField = 0x7F00,
};

// Our unique identifier's length; a reply must echo it as it is.
constexpr std::size_t kNtsUniqueIdSize = 32;
// The nonce the client seals its request with.
constexpr std::size_t kNtsNonceSize = 16;
// The tag AES-SIV puts before the ciphertext.
constexpr std::size_t kNtsSivTagSize = 16;

// One extension field of a packet: where it starts and its body.
struct TNtpExtensionField {
  std::uint16_t Type = 0;
  std::size_t Offset = 0;  // of the field's header, from the start of the bytes read
  std::size_t Length = 0;  // the whole field, header and padding included
  const std::uint8_t* Body = nullptr;
  std::size_t BodyLength = 0;  // Length - 4
};

// Splits `size` bytes into extension fields: empty on success, else the
// fault (a field shorter than its header, a length that is no multiple of
// 4, a field past the end).
std::string ReadExtensionFields(const std::uint8_t* data, std::size_t size, std::vector<TNtpExtensionField>& fields);

// An extension field of the given type around `body`, padded to 4.
void AppendExtensionField(std::vector<std::uint8_t>& out, std::uint16_t type, const std::uint8_t* body,
                          std::size_t length);

// The request up to its authenticator: the header, the unique identifier,
// the cookie and `placeholders` placeholders of the cookie's size, which ask
// the server for as many fresh cookies more. This is the associated data the
// authenticator seals.
std::vector<std::uint8_t> NtsRequestFields(const TNtpPacket& header, const std::vector<std::uint8_t>& unique_id,
                                           const std::vector<std::uint8_t>& cookie, std::size_t placeholders);
// Appends the authenticator: the nonce and the sealed ciphertext (tag first).
void AppendNtsAuthenticator(std::vector<std::uint8_t>& packet, const std::vector<std::uint8_t>& nonce,
                            const std::vector<std::uint8_t>& ciphertext);

// The NTS fields of a reply.
struct TNtsReplyFields {
  std::string Fault;  // the fields cannot be read (lower case); the rest is unset
  bool HasUniqueId = false;
  std::vector<std::uint8_t> UniqueId;
  bool HasAuthenticator = false;
  std::size_t AuthenticatedLength = 0;  // the bytes before the authenticator: its associated data
  std::vector<std::uint8_t> Nonce;
  std::vector<std::uint8_t> Ciphertext;  // tag first
};
// Reads the fields after the 48-byte header of `size` bytes: a unique
// identifier (once), an authenticator (once, the last field, with its nonce
// and ciphertext inside its body); other fields are passed over.
TNtsReplyFields ReadNtsReplyFields(const std::uint8_t* data, std::size_t size);

// The cookies in an authenticator's opened plaintext: its cookie fields,
// each at most kNtsMaxCookieSize; other fields are passed over. Empty on
// success, else the fault.
std::string ReadNtsCookies(const std::vector<std::uint8_t>& plaintext, std::vector<std::vector<std::uint8_t>>& cookies);
