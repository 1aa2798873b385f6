// What Network Time Security needs of a crypto library, and nothing more:
// the TLS 1.3 session of the key exchange with its exporter, AES-SIV
// (AEAD_AES_SIV_CMAC_256 of RFC 5297) and random bytes. All of it is
// OpenSSL's; a build without OpenSSL (the Windows one, for now) has the
// same interface, and every call there refuses with NtsUnavailableReason().
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/tcpip.h"
#include "platform/sockets.h"

// A refused key exchange or time request: the text says why.
class ENtsError : public ETcpIpError {
public:
  using ETcpIpError::ETcpIpError;
};

// Empty where this build speaks NTS; else why it does not.
std::string NtsUnavailableReason();

// Random bytes from the library's generator, fit for keys and nonces.
std::vector<std::uint8_t> NtsRandomBytes(std::size_t count);

constexpr std::size_t kNtsKeySize = 32;  // AES-128-SIV: a MAC key and a cipher key
using TNtsKey = std::array<std::uint8_t, kNtsKeySize>;

// Seals `plaintext`: the tag (16 bytes) and the ciphertext, with the
// associated data and the nonce as the two strings of RFC 5297's header
// vector, the nonce last (an empty nonce: the associated data alone).
std::vector<std::uint8_t> SivSeal(const TNtsKey& key, const std::uint8_t* ad, std::size_t ad_length,
                                  const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& plaintext);
// Whether SivSeal takes an empty plaintext: OpenSSL 3.0 makes no tag for
// one (its later versions do).
bool SivSealsNothing();
// Opens what SivSeal made: false when the tag does not verify (then
// `plaintext` is empty).
bool SivOpen(const TNtsKey& key, const std::uint8_t* ad, std::size_t ad_length, const std::vector<std::uint8_t>& nonce,
             const std::vector<std::uint8_t>& ciphertext, std::vector<std::uint8_t>& plaintext);

// The TLS 1.3 client side of a key exchange on a connected TCP socket:
// ALPN ntske/1, the server's certificate checked against the system's
// trusted certificates (or only those of `ca_file`) and against `host`,
// every wait bounded by `deadline`. Each failure is an ENtsError that says
// what failed. The socket stays the caller's.
class TNtsTlsSession {
public:
  TNtsTlsSession(sockets::TSocket socket, const std::string& host, const std::string& ca_file,
                 std::chrono::steady_clock::time_point deadline);
  ~TNtsTlsSession();
  TNtsTlsSession(const TNtsTlsSession&) = delete;
  TNtsTlsSession& operator=(const TNtsTlsSession&) = delete;

  void Write(const std::vector<std::uint8_t>& bytes);
  // Up to `size` bytes; 0 once the server has closed.
  std::size_t Read(std::uint8_t* buffer, std::size_t size);
  // The keys of RFC 8915 section 5.1 for NTPv4 and AEAD 15: client to
  // server, server to client.
  void ExportKeys(TNtsKey& c2s, TNtsKey& s2c);
  // Says goodbye to the server without waiting for its answer.
  void Close();

  struct TImpl;

private:
  std::unique_ptr<TImpl> impl_;
};
