#include "net/nts_crypto.h"

#include "net/nts_ke.h"
#include "net/nts_packet.h"

#ifdef ORVALE_OPENSSL

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <type_traits>

#include "platform/module.h"
#include "platform/random.h"

using std::chrono::steady_clock;

namespace {

// OpenSSL is loaded when nts:// is first used, not at the start: linked,
// its libraries would cost every command (orvale moon, each minute of a
// status bar) more than the command's own work. Every function this file
// calls, from the library that has it.
#define ORVALE_OPENSSL_FUNCTIONS(X)        \
  X(crypto, ERR_get_error)                 \
  X(crypto, ERR_reason_error_string)       \
  X(crypto, ERR_clear_error)               \
  X(crypto, EVP_CIPHER_fetch)              \
  X(crypto, EVP_CIPHER_free)               \
  X(crypto, EVP_CIPHER_CTX_new)            \
  X(crypto, EVP_CIPHER_CTX_free)           \
  X(crypto, EVP_CipherInit_ex2)            \
  X(crypto, EVP_CipherUpdate)              \
  X(crypto, EVP_CipherFinal_ex)            \
  X(crypto, EVP_CIPHER_CTX_ctrl)           \
  X(crypto, BIO_new)                       \
  X(crypto, BIO_s_mem)                     \
  X(crypto, BIO_free)                      \
  X(crypto, BIO_read)                      \
  X(crypto, BIO_write)                     \
  X(crypto, BIO_ctrl)                      \
  X(crypto, X509_VERIFY_PARAM_set1_ip_asc) \
  X(crypto, X509_verify_cert_error_string) \
  X(ssl, SSL_CTX_new)                      \
  X(ssl, TLS_client_method)                \
  X(ssl, SSL_CTX_ctrl)                     \
  X(ssl, SSL_CTX_set_options)              \
  X(ssl, SSL_CTX_set_verify)               \
  X(ssl, SSL_CTX_set_default_verify_paths) \
  X(ssl, SSL_CTX_load_verify_locations)    \
  X(ssl, SSL_CTX_free)                     \
  X(ssl, SSL_new)                          \
  X(ssl, SSL_free)                         \
  X(ssl, SSL_set_bio)                      \
  X(ssl, SSL_get0_param)                   \
  X(ssl, SSL_set_hostflags)                \
  X(ssl, SSL_set1_host)                    \
  X(ssl, SSL_ctrl)                         \
  X(ssl, SSL_set_alpn_protos)              \
  X(ssl, SSL_connect)                      \
  X(ssl, SSL_get0_alpn_selected)           \
  X(ssl, SSL_version)                      \
  X(ssl, SSL_write)                        \
  X(ssl, SSL_read)                         \
  X(ssl, SSL_get_error)                    \
  X(ssl, SSL_get_verify_result)            \
  X(ssl, SSL_export_keying_material)       \
  X(ssl, SSL_shutdown)

struct TOpenSsl {
  std::string Missing;  // why it cannot be used, empty when it can
// `name` is a function's name, which no parentheses may enclose here.
#define ORVALE_OPENSSL_MEMBER(library, name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
  ORVALE_OPENSSL_FUNCTIONS(ORVALE_OPENSSL_MEMBER)
#undef ORVALE_OPENSSL_MEMBER
};

#ifdef _WIN32
constexpr const char* kLibCrypto = "libcrypto-3-x64.dll";
constexpr const char* kLibSsl = "libssl-3-x64.dll";
#else
constexpr const char* kLibCrypto = "libcrypto.so.3";
constexpr const char* kLibSsl = "libssl.so.3";
#endif

TOpenSsl LoadOpenSsl() {
  TOpenSsl o;
  const auto find = [&o](const char* library, const char* name, auto& function) {
    if (!o.Missing.empty()) return;
    std::string error;
    void* found = LoadModuleFunction(library, name, error);
    if (found == nullptr)
      o.Missing = "nts:// needs OpenSSL 3, which cannot be loaded (" + error + ")";
    else
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(found);
  };
#define ORVALE_OPENSSL_FIND(library, name) find((library) == 0 ? kLibCrypto : kLibSsl, #name, o.name);
  constexpr int crypto = 0, ssl = 1;
  (void)crypto;
  (void)ssl;
  ORVALE_OPENSSL_FUNCTIONS(ORVALE_OPENSSL_FIND)
#undef ORVALE_OPENSSL_FIND
  return o;
}

const TOpenSsl& Ssl() {
  static const TOpenSsl loaded = LoadOpenSsl();
  return loaded;
}

// The library's last error as a text, the queue emptied.
std::string LibraryError() {
  std::string text;
  while (const unsigned long code = Ssl().ERR_get_error()) {
    const char* reason = Ssl().ERR_reason_error_string(code);
    if (text.empty() && reason != nullptr) text = reason;
  }
  return text.empty() ? "unknown error" : text;
}

struct TCipherFree {
  void operator()(EVP_CIPHER* c) const { Ssl().EVP_CIPHER_free(c); }
  void operator()(EVP_CIPHER_CTX* c) const { Ssl().EVP_CIPHER_CTX_free(c); }
};

// The cipher, fetched once for the run (a fetch looks through the
// library's providers).
const EVP_CIPHER* Siv() {
  static const std::unique_ptr<EVP_CIPHER, TCipherFree> cipher(Ssl().EVP_CIPHER_fetch(nullptr, "AES-128-SIV", nullptr));
  return cipher.get();
}

// The cipher's context, the key set.
std::unique_ptr<EVP_CIPHER_CTX, TCipherFree> SivContext(const TNtsKey& key, bool encrypt) {
  const EVP_CIPHER* cipher = Siv();
  if (cipher == nullptr) throw ENtsError("AES-SIV is not available: " + LibraryError());
  std::unique_ptr<EVP_CIPHER_CTX, TCipherFree> ctx(Ssl().EVP_CIPHER_CTX_new());
  if (!ctx || Ssl().EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1)
    throw ENtsError("AES-SIV could not be set up: " + LibraryError());
  return ctx;
}

bool AddHeader(EVP_CIPHER_CTX* ctx, const std::uint8_t* data, std::size_t length) {
  int out = 0;
  return Ssl().EVP_CipherUpdate(ctx, nullptr, &out, data, static_cast<int>(length)) == 1;
}

}  // namespace

std::string NtsUnavailableReason() { return Ssl().Missing; }

std::vector<std::uint8_t> NtsRandomBytes(std::size_t count) {
  // The system's generator: a fetch with a kept cookie then never sets up
  // the library's own (most of a short command's time).
  std::vector<std::uint8_t> bytes(count);
  if (!SystemRandomBytes(bytes.data(), count)) throw ENtsError("No random bytes from the system");
  return bytes;
}

std::vector<std::uint8_t> SivSeal(const TNtsKey& key, const std::uint8_t* ad, std::size_t ad_length,
                                  const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& plaintext) {
  const auto ctx = SivContext(key, true);
  std::vector<std::uint8_t> out(kNtsSivTagSize + plaintext.size());
  int written = 0;
  // The header vector's strings one by one, then the plaintext (an empty one
  // too: the tag is made in that call).
  static const std::uint8_t kNothing = 0;
  if (!AddHeader(ctx.get(), ad, ad_length) || (!nonce.empty() && !AddHeader(ctx.get(), nonce.data(), nonce.size())) ||
      Ssl().EVP_CipherUpdate(ctx.get(), out.data() + kNtsSivTagSize, &written,
                             plaintext.empty() ? &kNothing : plaintext.data(),
                             static_cast<int>(plaintext.size())) != 1 ||
      Ssl().EVP_CipherFinal_ex(ctx.get(), out.data() + kNtsSivTagSize + written, &written) != 1 ||
      Ssl().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kNtsSivTagSize, out.data()) != 1)
    throw ENtsError("AES-SIV could not seal: " + LibraryError());
  return out;
}

bool SivSealsNothing() {
  static const bool seals = [] {
    try {
      SivSeal(TNtsKey{}, nullptr, 0, {0}, {});
      return true;
    } catch (const ENtsError&) {
      return false;
    }
  }();
  return seals;
}

bool SivOpen(const TNtsKey& key, const std::uint8_t* ad, std::size_t ad_length, const std::vector<std::uint8_t>& nonce,
             const std::vector<std::uint8_t>& ciphertext, std::vector<std::uint8_t>& plaintext) {
  plaintext.clear();
  if (ciphertext.size() < kNtsSivTagSize) return false;
  const auto ctx = SivContext(key, false);
  std::vector<std::uint8_t> tag(ciphertext.begin(), ciphertext.begin() + kNtsSivTagSize);
  std::vector<std::uint8_t> out(ciphertext.size() - kNtsSivTagSize + 1);
  int written = 0;
  int final_written = 0;
  const bool opened = Ssl().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kNtsSivTagSize, tag.data()) == 1 &&
                      AddHeader(ctx.get(), ad, ad_length) &&
                      (nonce.empty() || AddHeader(ctx.get(), nonce.data(), nonce.size())) &&
                      Ssl().EVP_CipherUpdate(ctx.get(), out.data(), &written, ciphertext.data() + kNtsSivTagSize,
                                             static_cast<int>(ciphertext.size() - kNtsSivTagSize)) == 1 &&
                      Ssl().EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final_written) == 1;
  Ssl().ERR_clear_error();
  if (!opened) return false;
  out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(final_written));
  plaintext = std::move(out);
  return true;
}

struct TNtsTlsSession::TImpl {
  sockets::TSocket socket;
  std::string host;
  steady_clock::time_point deadline;
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
  BIO* in = nullptr;   // what the socket brought, for the library to read
  BIO* out = nullptr;  // what the library wrote, for the socket
  bool closed = false;

  ~TImpl() {
    if (ssl != nullptr) Ssl().SSL_free(ssl);  // frees both BIOs
    if (ctx != nullptr) Ssl().SSL_CTX_free(ctx);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw ENtsError("Key exchange with host " + host + " failed: " + what);
  }

  // Sends what the library has written, within the deadline.
  void Flush() {
    std::uint8_t buffer[4096];
    for (;;) {
      const int pending = Ssl().BIO_read(out, buffer, sizeof buffer);
      if (pending <= 0) return;
      int sent = 0;
      while (sent < pending) {
        const int n = sockets::Send(socket, buffer + sent, pending - sent, sockets::TimeLeft(deadline));
        if (n <= 0) Fail(SocketFault());
        sent += n;
      }
    }
  }

  std::string SocketFault() const {
    const int error = sockets::LastError();
    if (error == sockets::kErrTimedOut) return "no answer within the time-out";
    if (error == sockets::kErrConnectionReset) return "the server reset the connection (10054)";
    return "socket error " + std::to_string(error);
  }

  // Feeds the library what the socket has; false once the server closed.
  bool Fill() {
    std::uint8_t buffer[4096];
    const int n = sockets::Receive(socket, buffer, sizeof buffer, sockets::TimeLeft(deadline));
    if (n < 0) Fail(SocketFault());
    if (n == 0) {
      Ssl().BIO_ctrl(in, BIO_C_SET_BUF_MEM_EOF_RETURN, 0, nullptr);
      closed = true;
      return false;
    }
    Ssl().BIO_write(in, buffer, n);
    return true;
  }

  // Runs `step` (a library call) until it is done: its result, 0 for the
  // server's close.
  template <class TStep>
  int Run(TStep step, const char* what) {
    for (;;) {
      Ssl().ERR_clear_error();
      const int result = step();
      Flush();
      if (result > 0) return result;
      const int error = Ssl().SSL_get_error(ssl, result);
      if (error == SSL_ERROR_WANT_READ) {
        if (!closed) {
          Fill();
          continue;
        }
        Fail(std::string("the server closed the connection ") + what);
      }
      if (error == SSL_ERROR_WANT_WRITE) continue;
      if (error == SSL_ERROR_ZERO_RETURN) return 0;
      if (error == SSL_ERROR_SYSCALL && closed) return 0;
      Fail(HandshakeFault());
    }
  }

  std::string HandshakeFault() {
    const long verify = Ssl().SSL_get_verify_result(ssl);
    if (verify != X509_V_OK) return std::string("the certificate: ") + Ssl().X509_verify_cert_error_string(verify);
    std::string reason = LibraryError();
    if (reason.find("protocol version") != std::string::npos ||
        reason.find("unsupported protocol") != std::string::npos)
      return "no TLS 1.3 (" + reason + ")";
    if (reason.find("no application protocol") != std::string::npos)
      return std::string("no ") + kNtsKeAlpn + " (" + reason + ")";
    return "the TLS handshake failed (" + reason + ")";
  }
};

TNtsTlsSession::TNtsTlsSession(sockets::TSocket socket, const std::string& host, const std::string& ca_file,
                               steady_clock::time_point deadline)
    : impl_(std::make_unique<TImpl>()) {
  TImpl& s = *impl_;
  s.socket = socket;
  s.host = host;
  s.deadline = deadline;
  s.ctx = Ssl().SSL_CTX_new(Ssl().TLS_client_method());
  if (s.ctx == nullptr) s.Fail(LibraryError());
  Ssl().SSL_CTX_ctrl(s.ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_3_VERSION, nullptr);
  // A close without TLS's goodbye reads as the end: the answer must hold
  // its End of Message anyway.
  Ssl().SSL_CTX_set_options(s.ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  Ssl().SSL_CTX_set_verify(s.ctx, SSL_VERIFY_PEER, nullptr);
  if (ca_file.empty()) {
    if (Ssl().SSL_CTX_set_default_verify_paths(s.ctx) != 1) s.Fail("no trusted certificates: " + LibraryError());
  } else if (Ssl().SSL_CTX_load_verify_locations(s.ctx, ca_file.c_str(), nullptr) != 1) {
    s.Fail("the certificates of " + ca_file + " cannot be read (" + LibraryError() + ")");
  }
  s.ssl = Ssl().SSL_new(s.ctx);
  s.in = Ssl().BIO_new(Ssl().BIO_s_mem());
  s.out = Ssl().BIO_new(Ssl().BIO_s_mem());
  if (s.ssl == nullptr || s.in == nullptr || s.out == nullptr) {
    Ssl().BIO_free(s.in);
    Ssl().BIO_free(s.out);
    s.Fail(LibraryError());
  }
  Ssl().SSL_set_bio(s.ssl, s.in, s.out);
  // The name the certificate must carry: an address as an address.
  sockets::TSocketAddress v6;
  const bool address = sockets::InetAddr(host) != sockets::kNoneAddress || sockets::ParseIPv6(host, v6);
  if (address) {
    if (Ssl().X509_VERIFY_PARAM_set1_ip_asc(Ssl().SSL_get0_param(s.ssl), host.c_str()) != 1)
      s.Fail("a bad address " + host);
  } else {
    Ssl().SSL_set_hostflags(s.ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (Ssl().SSL_set1_host(s.ssl, host.c_str()) != 1 ||
        Ssl().SSL_ctrl(s.ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                       const_cast<char*>(host.c_str())) != 1)
      s.Fail("a bad host name " + host);
  }
  static const unsigned char kAlpn[] = {7, 'n', 't', 's', 'k', 'e', '/', '1'};
  if (Ssl().SSL_set_alpn_protos(s.ssl, kAlpn, sizeof kAlpn) != 0) s.Fail(LibraryError());
  if (s.Run([&] { return Ssl().SSL_connect(s.ssl); }, "during the handshake") == 0)
    s.Fail("the server closed the connection during the handshake");
  const unsigned char* alpn = nullptr;
  unsigned alpn_length = 0;
  Ssl().SSL_get0_alpn_selected(s.ssl, &alpn, &alpn_length);
  if (alpn_length != sizeof kAlpn - 1 || std::memcmp(alpn, kAlpn + 1, alpn_length) != 0)
    s.Fail(std::string("the server did not agree to ") + kNtsKeAlpn);
  if (Ssl().SSL_version(s.ssl) != TLS1_3_VERSION) s.Fail("no TLS 1.3");
}

TNtsTlsSession::~TNtsTlsSession() = default;

void TNtsTlsSession::Write(const std::vector<std::uint8_t>& bytes) {
  impl_->Run([&] { return Ssl().SSL_write(impl_->ssl, bytes.data(), static_cast<int>(bytes.size())); },
             "before the request");
}

std::size_t TNtsTlsSession::Read(std::uint8_t* buffer, std::size_t size) {
  return static_cast<std::size_t>(
      impl_->Run([&] { return Ssl().SSL_read(impl_->ssl, buffer, static_cast<int>(size)); }, "in its answer"));
}

void TNtsTlsSession::ExportKeys(TNtsKey& c2s, TNtsKey& s2c) {
  static const char kLabel[] = "EXPORTER-network-time-security";
  for (const std::uint8_t direction : {std::uint8_t{0}, std::uint8_t{1}}) {
    const unsigned char context[5] = {kNtsProtocolNtpV4 >> 8, kNtsProtocolNtpV4 & 0xFF, 0, kNtsAeadAesSivCmac256,
                                      direction};
    TNtsKey& key = direction == 0 ? c2s : s2c;
    if (Ssl().SSL_export_keying_material(impl_->ssl, key.data(), key.size(), kLabel, sizeof kLabel - 1, context,
                                         sizeof context, 1) != 1)
      impl_->Fail("no keys from the session: " + LibraryError());
  }
}

void TNtsTlsSession::Close() {
  if (impl_->closed) return;
  Ssl().ERR_clear_error();
  Ssl().SSL_shutdown(impl_->ssl);
  try {
    impl_->Flush();
  } catch (const ENtsError&) {
    // The goodbye is a courtesy: a server gone already changes nothing.
  }
}

#else  // no OpenSSL in this build

std::string NtsUnavailableReason() { return "nts:// needs OpenSSL, which this build of Orvale does not have yet"; }

std::vector<std::uint8_t> NtsRandomBytes(std::size_t) { throw ENtsError(NtsUnavailableReason()); }

std::vector<std::uint8_t> SivSeal(const TNtsKey&, const std::uint8_t*, std::size_t, const std::vector<std::uint8_t>&,
                                  const std::vector<std::uint8_t>&) {
  throw ENtsError(NtsUnavailableReason());
}

bool SivSealsNothing() { return false; }

bool SivOpen(const TNtsKey&, const std::uint8_t*, std::size_t, const std::vector<std::uint8_t>&,
             const std::vector<std::uint8_t>&, std::vector<std::uint8_t>& plaintext) {
  plaintext.clear();
  return false;
}

struct TNtsTlsSession::TImpl {};

TNtsTlsSession::TNtsTlsSession(sockets::TSocket, const std::string&, const std::string&,
                               std::chrono::steady_clock::time_point) {
  throw ENtsError(NtsUnavailableReason());
}
TNtsTlsSession::~TNtsTlsSession() = default;
void TNtsTlsSession::Write(const std::vector<std::uint8_t>&) {}
std::size_t TNtsTlsSession::Read(std::uint8_t*, std::size_t) { return 0; }
void TNtsTlsSession::ExportKeys(TNtsKey&, TNtsKey&) {}
void TNtsTlsSession::Close() {}

#endif
