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
#ifdef _WIN32
#include "platform/certstore.h"
#include "platform/paths.h"
#endif

using std::chrono::steady_clock;

namespace {

// OpenSSL is loaded when nts:// is first used, not at the start: linked,
// its libraries would cost every command (orvale moon, each minute of a
// status bar) more than the command's own work. A time request with a kept
// cookie needs libcrypto alone (AES-SIV); libssl comes with the first key
// exchange. Every function this file calls, from the library that has it.
#define ORVALE_CRYPTO_FUNCTIONS(X) \
  X(OPENSSL_init_crypto)           \
  X(ERR_get_error)                 \
  X(ERR_reason_error_string)       \
  X(ERR_clear_error)               \
  X(EVP_CIPHER_fetch)              \
  X(EVP_CIPHER_free)               \
  X(EVP_CIPHER_CTX_new)            \
  X(EVP_CIPHER_CTX_free)           \
  X(EVP_CipherInit_ex2)            \
  X(EVP_CipherUpdate)              \
  X(EVP_CipherFinal_ex)            \
  X(EVP_CIPHER_CTX_ctrl)           \
  X(BIO_new)                       \
  X(BIO_s_mem)                     \
  X(BIO_free)                      \
  X(BIO_read)                      \
  X(BIO_write)                     \
  X(BIO_ctrl)                      \
  X(X509_VERIFY_PARAM_set1_ip_asc) \
  X(X509_verify_cert_error_string) \
  X(X509_STORE_add_cert)           \
  X(X509_free)                     \
  X(d2i_X509)

#define ORVALE_SSL_FUNCTIONS(X)       \
  X(OPENSSL_init_ssl)                 \
  X(SSL_CTX_new)                      \
  X(TLS_client_method)                \
  X(SSL_CTX_ctrl)                     \
  X(SSL_CTX_set_options)              \
  X(SSL_CTX_set_security_level)       \
  X(SSL_CTX_set_verify)               \
  X(SSL_CTX_set_default_verify_paths) \
  X(SSL_CTX_load_verify_locations)    \
  X(SSL_CTX_get_cert_store)           \
  X(SSL_CTX_free)                     \
  X(SSL_new)                          \
  X(SSL_free)                         \
  X(SSL_set_bio)                      \
  X(SSL_get0_param)                   \
  X(SSL_set_hostflags)                \
  X(SSL_set1_host)                    \
  X(SSL_ctrl)                         \
  X(SSL_set_alpn_protos)              \
  X(SSL_connect)                      \
  X(SSL_get0_alpn_selected)           \
  X(SSL_version)                      \
  X(SSL_write)                        \
  X(SSL_read)                         \
  X(SSL_get_error)                    \
  X(SSL_get_verify_result)            \
  X(SSL_export_keying_material)       \
  X(SSL_shutdown)

// `name` is a function's name, which no parentheses may enclose here.
#define ORVALE_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)

struct TCrypto {
  std::string Missing;  // why it cannot be used, empty when it can
  ORVALE_CRYPTO_FUNCTIONS(ORVALE_OPENSSL_MEMBER)
};

struct TSsl {
  std::string Missing;
  ORVALE_SSL_FUNCTIONS(ORVALE_OPENSSL_MEMBER)
};

#undef ORVALE_OPENSSL_MEMBER

#ifdef _WIN32
// From the program's own folder only (never the current one, nor PATH):
// the copy the program was built and shipped with.
std::string LibraryPath(const char* name) { return ProgramDirectory() + name; }
constexpr const char* kLibCrypto = "libcrypto-3-x64.dll";
constexpr const char* kLibSsl = "libssl-3-x64.dll";
#else
std::string LibraryPath(const char* name) { return name; }
constexpr const char* kLibCrypto = "libcrypto.so.3";
constexpr const char* kLibSsl = "libssl.so.3";
#endif

// Every function of `library` into the table; Missing says which failed.
template <class TTable>
class TFinder {
public:
  TFinder(TTable& table, const char* library) : table_(table), path_(LibraryPath(library)) {}
  template <class TFunction>
  void operator()(const char* name, TFunction& function) {
    if (!table_.Missing.empty()) return;
    std::string error;
    void* found = LoadModuleFunction(path_, name, error);
    if (found == nullptr)
      table_.Missing = "nts:// needs OpenSSL 3, which cannot be loaded (" + error + ")";
    else
      function = reinterpret_cast<TFunction>(found);
  }

private:
  TTable& table_;
  std::string path_;
};

#define ORVALE_OPENSSL_FIND(name) find(#name, o.name);

// The library is set up for this program's use alone, which is most of a
// short command's time otherwise:
// - no configuration file: the program asks for nothing a configuration
//   could give (TLS 1.3 and its security level, the trusted certificates
//   and the cipher are all set here), and on Windows the file's folder is
//   not the user's to trust;
// - no table of the old cipher API's names (EVP_get_cipherbyname): ciphers
//   are fetched by their providers' names, here and in the TLS code (the
//   old names' digests stay, certificate checks look them up);
// - nothing registered to run at exit: the process's end frees it all.
TCrypto LoadCrypto() {
  TCrypto o;
  TFinder find(o, kLibCrypto);
  ORVALE_CRYPTO_FUNCTIONS(ORVALE_OPENSSL_FIND)
  if (o.Missing.empty() &&
      o.OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ADD_ALL_CIPHERS | OPENSSL_INIT_NO_ATEXIT,
                            nullptr) != 1)
    o.Missing = "nts:// needs OpenSSL 3, which could not be set up";
  return o;
}

const TCrypto& Crypto() {
  static const TCrypto loaded = LoadCrypto();
  return loaded;
}

TSsl LoadSsl() {
  TSsl o;
  o.Missing = Crypto().Missing;
  TFinder find(o, kLibSsl);
  ORVALE_SSL_FUNCTIONS(ORVALE_OPENSSL_FIND)
  if (o.Missing.empty() && o.OPENSSL_init_ssl(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT |
                                                  OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS,
                                              nullptr) != 1)
    o.Missing = "nts:// needs OpenSSL 3, whose TLS could not be set up";
  return o;
}

#undef ORVALE_OPENSSL_FIND

const TSsl& Ssl() {
  static const TSsl loaded = LoadSsl();
  return loaded;
}

// The library's last error as a text, the queue emptied. Its texts are
// loaded only when one is wanted (a time request that goes well needs none).
std::string LibraryError() {
  static const bool texts = Crypto().OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr) == 1;
  (void)texts;
  std::string text;
  while (const unsigned long code = Crypto().ERR_get_error()) {
    const char* reason = Crypto().ERR_reason_error_string(code);
    if (text.empty() && reason != nullptr) text = reason;
  }
  return text.empty() ? "unknown error" : text;
}

struct TCipherFree {
  void operator()(EVP_CIPHER* c) const { Crypto().EVP_CIPHER_free(c); }
  void operator()(EVP_CIPHER_CTX* c) const { Crypto().EVP_CIPHER_CTX_free(c); }
};

// The cipher, fetched once for the run (a fetch looks through the
// library's providers).
const EVP_CIPHER* Siv() {
  static const std::unique_ptr<EVP_CIPHER, TCipherFree> cipher(
      Crypto().EVP_CIPHER_fetch(nullptr, "AES-128-SIV", nullptr));
  return cipher.get();
}

// The cipher's context, the key set.
std::unique_ptr<EVP_CIPHER_CTX, TCipherFree> SivContext(const TNtsKey& key, bool encrypt) {
  const EVP_CIPHER* cipher = Siv();
  if (cipher == nullptr) throw ENtsError("AES-SIV is not available: " + LibraryError());
  std::unique_ptr<EVP_CIPHER_CTX, TCipherFree> ctx(Crypto().EVP_CIPHER_CTX_new());
  if (!ctx || Crypto().EVP_CipherInit_ex2(ctx.get(), cipher, key.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1)
    throw ENtsError("AES-SIV could not be set up: " + LibraryError());
  return ctx;
}

bool AddHeader(EVP_CIPHER_CTX* ctx, const std::uint8_t* data, std::size_t length) {
  int out = 0;
  return Crypto().EVP_CipherUpdate(ctx, nullptr, &out, data, static_cast<int>(length)) == 1;
}

}  // namespace

std::string NtsUnavailableReason() { return Crypto().Missing; }

std::vector<std::uint8_t> NtsRandomBytes(std::size_t count) {
  // The system's generator: a fetch with a kept cookie then never sets up
  // the library's own (most of a short command's time).
  std::vector<std::uint8_t> bytes(count);
  if (!SystemRandomBytes(bytes.data(), count)) throw ENtsError("No random bytes from the system");
  return bytes;
}

namespace {

// SivSeal without the error's text: false when the library refuses.
bool Seal(const TNtsKey& key, const std::uint8_t* ad, std::size_t ad_length, const std::vector<std::uint8_t>& nonce,
          const std::vector<std::uint8_t>& plaintext, std::vector<std::uint8_t>& out) {
  const auto ctx = SivContext(key, true);
  out.assign(kNtsSivTagSize + plaintext.size(), 0);
  int written = 0;
  // The header vector's strings one by one, then the plaintext (an empty one
  // too: the tag is made in that call).
  static const std::uint8_t kNothing = 0;
  return AddHeader(ctx.get(), ad, ad_length) && (nonce.empty() || AddHeader(ctx.get(), nonce.data(), nonce.size())) &&
         Crypto().EVP_CipherUpdate(ctx.get(), out.data() + kNtsSivTagSize, &written,
                                   plaintext.empty() ? &kNothing : plaintext.data(),
                                   static_cast<int>(plaintext.size())) == 1 &&
         Crypto().EVP_CipherFinal_ex(ctx.get(), out.data() + kNtsSivTagSize + written, &written) == 1 &&
         Crypto().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_GET_TAG, kNtsSivTagSize, out.data()) == 1;
}

}  // namespace

std::vector<std::uint8_t> SivSeal(const TNtsKey& key, const std::uint8_t* ad, std::size_t ad_length,
                                  const std::vector<std::uint8_t>& nonce, const std::vector<std::uint8_t>& plaintext) {
  std::vector<std::uint8_t> out;
  if (!Seal(key, ad, ad_length, nonce, plaintext, out)) throw ENtsError("AES-SIV could not seal: " + LibraryError());
  return out;
}

bool SivSealsNothing() {
  static const bool seals = [] {
    std::vector<std::uint8_t> out;
    const bool sealed = Seal(TNtsKey{}, nullptr, 0, {0}, {}, out);
    Crypto().ERR_clear_error();
    return sealed;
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
  const bool opened = Crypto().EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_AEAD_SET_TAG, kNtsSivTagSize, tag.data()) == 1 &&
                      AddHeader(ctx.get(), ad, ad_length) &&
                      (nonce.empty() || AddHeader(ctx.get(), nonce.data(), nonce.size())) &&
                      Crypto().EVP_CipherUpdate(ctx.get(), out.data(), &written, ciphertext.data() + kNtsSivTagSize,
                                                static_cast<int>(ciphertext.size() - kNtsSivTagSize)) == 1 &&
                      Crypto().EVP_CipherFinal_ex(ctx.get(), out.data() + written, &final_written) == 1;
  Crypto().ERR_clear_error();
  if (!opened) return false;
  out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(final_written));
  plaintext = std::move(out);
  return true;
}

// The system's trusted certificates for `ctx`: why not, or empty. Linux:
// the distribution's (/etc/ssl/certs). Windows: the certificate store's
// trusted roots, which the library cannot read itself (its own folders are
// for certificates nobody keeps there).
std::string TrustSystemCertificates(SSL_CTX* ctx) {
#ifdef _WIN32
  std::vector<std::string> roots;
  std::string error;
  if (!SystemRootCertificates(roots, error)) return error;
  X509_STORE* store = Ssl().SSL_CTX_get_cert_store(ctx);
  for (const std::string& der : roots) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    // One the library cannot read is passed over, as the system would.
    if (X509* cert = Crypto().d2i_X509(nullptr, &bytes, static_cast<long>(der.size()))) {
      Crypto().X509_STORE_add_cert(store, cert);
      Crypto().X509_free(cert);
    }
  }
  Crypto().ERR_clear_error();
  return {};
#else
  return Ssl().SSL_CTX_set_default_verify_paths(ctx) == 1 ? std::string() : LibraryError();
#endif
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
      const int pending = Crypto().BIO_read(out, buffer, sizeof buffer);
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
      Crypto().BIO_ctrl(in, BIO_C_SET_BUF_MEM_EOF_RETURN, 0, nullptr);
      closed = true;
      return false;
    }
    Crypto().BIO_write(in, buffer, n);
    return true;
  }

  // Runs `step` (a library call) until it is done: its result, 0 for the
  // server's close.
  template <class TStep>
  int Run(TStep step, const char* what) {
    for (;;) {
      Crypto().ERR_clear_error();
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
    if (verify != X509_V_OK) return std::string("the certificate: ") + Crypto().X509_verify_cert_error_string(verify);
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
  if (!Ssl().Missing.empty()) throw ENtsError(Ssl().Missing);
  TImpl& s = *impl_;
  s.socket = socket;
  s.host = host;
  s.deadline = deadline;
  s.ctx = Ssl().SSL_CTX_new(Ssl().TLS_client_method());
  if (s.ctx == nullptr) s.Fail(LibraryError());
  Ssl().SSL_CTX_ctrl(s.ctx, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_3_VERSION, nullptr);
  // Keys of at least 112 bits' strength (RSA 2048, P-224) and no SHA-1
  // signatures: Debian builds its library so, the Windows copy is told.
  Ssl().SSL_CTX_set_security_level(s.ctx, 2);
  // A close without TLS's goodbye reads as the end: the answer must hold
  // its End of Message anyway.
  Ssl().SSL_CTX_set_options(s.ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  Ssl().SSL_CTX_set_verify(s.ctx, SSL_VERIFY_PEER, nullptr);
  if (ca_file.empty()) {
    if (std::string fault = TrustSystemCertificates(s.ctx); !fault.empty()) s.Fail("no trusted certificates: " + fault);
  } else if (Ssl().SSL_CTX_load_verify_locations(s.ctx, ca_file.c_str(), nullptr) != 1) {
    s.Fail("the certificates of " + ca_file + " cannot be read (" + LibraryError() + ")");
  }
  s.ssl = Ssl().SSL_new(s.ctx);
  s.in = Crypto().BIO_new(Crypto().BIO_s_mem());
  s.out = Crypto().BIO_new(Crypto().BIO_s_mem());
  if (s.ssl == nullptr || s.in == nullptr || s.out == nullptr) {
    Crypto().BIO_free(s.in);
    Crypto().BIO_free(s.out);
    s.Fail(LibraryError());
  }
  Ssl().SSL_set_bio(s.ssl, s.in, s.out);
  // The name the certificate must carry: an address as an address.
  sockets::TSocketAddress v6;
  const bool address = sockets::InetAddr(host) != sockets::kNoneAddress || sockets::ParseIPv6(host, v6);
  if (address) {
    if (Crypto().X509_VERIFY_PARAM_set1_ip_asc(Ssl().SSL_get0_param(s.ssl), host.c_str()) != 1)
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
  Crypto().ERR_clear_error();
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
