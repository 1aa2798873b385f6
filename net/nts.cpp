/*
 * Fetches the time from an NTP server with authenticated requests (Network Time Security).
 * T_Nts::Fetch takes a cookie from the jar, running the TLS key exchange first when there is none,
 * and hands the session to AskServer, which resolves the server and calls AskAddress. That seals
 * requests with SealedRequest and judges what comes back with ReadAnswer. An authenticated answer
 * brings new cookies, which refill the jar for later fetches. One deadline spans lookups, key
 * exchange and requests. A jar handed in by the caller can be shared between fetches, so its
 * methods hold lock_ while they touch the sessions.
 */
#include "net/nts.h"

#include <algorithm>
#include <utility>

#include "net/ip_misc.h"
#include "net/nts_packet.h"

using std::chrono::milliseconds;
using std::chrono::steady_clock;

TAddressKind KindOfAddress(const sockets::TSocketAddress& address) {
  const auto& b = address.Bytes;
  const bool mapped = address.V6 && std::all_of(b.begin(), b.begin() + 10, [](std::uint8_t x) { return x == 0; }) &&
                      b[10] == 0xFF && b[11] == 0xFF;
  if (!address.V6 || mapped) {
    const std::uint8_t* v4 = mapped ? &b[12] : &b[0];
    // 0.x.x.x names no host to send to; from 224 up come multicast, the reserved range and
    // broadcast.
    if (v4[0] == 0 || v4[0] >= 224) return TAddressKind::Unusable;
    if (v4[0] == 127) return TAddressKind::Loopback;
    if (v4[0] == 169 && v4[1] == 254) return TAddressKind::LinkLocal;
    // The masks keep the prefix bits of the second byte: 172.20 gives 0x14 & 0xF0 = 16 and is
    // private, 172.32 gives 32 and is not; 100.127 gives 0x7F & 0xC0 = 64 and is private, 100.128
    // gives 128 and is not.
    if (v4[0] == 10 || (v4[0] == 172 && (v4[1] & 0xF0) == 16) || (v4[0] == 192 && v4[1] == 168) ||
        (v4[0] == 100 && (v4[1] & 0xC0) == 64))
      return TAddressKind::Private;
    return TAddressKind::Public;
  }
  const bool zero_but_last = std::all_of(b.begin(), b.begin() + 15, [](std::uint8_t x) { return x == 0; });
  if (zero_but_last && b[15] == 0) return TAddressKind::Unusable;
  if (zero_but_last && b[15] == 1) return TAddressKind::Loopback;
  if (b[0] == 0xFF) return TAddressKind::Unusable;
  // fe80::/10 fixes only the top two bits of the second byte, so FE 80 to FE BF match and FE C0
  // does not.
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return TAddressKind::LinkLocal;
  // The mask drops the lowest bit, so both FC and FD, the unique local range, match.
  if ((b[0] & 0xFE) == 0xFC) return TAddressKind::Private;
  return TAddressKind::Public;
}

std::string AddressKindName(TAddressKind kind) {
  switch (kind) {
    case TAddressKind::Unusable:
      return "no address to ask";
    case TAddressKind::Loopback:
      return "a loopback address";
    case TAddressKind::LinkLocal:
      return "a link-local address";
    case TAddressKind::Private:
      return "a private address";
    case TAddressKind::Public:
      return "a public address";
  }
  return {};
}

// Host names do not depend on case, so they are lowered to share one entry; the CA file's path
// keeps its case. Port and CA file are part of the key, so a session made under other settings is
// not reused.
std::string TNtsCookieJar::KeyOf(const std::string& host, std::uint16_t port, const std::string& ca_file) {
  std::string key = host;
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key + " " + std::to_string(port) + " " + ca_file;
}

// Gives out a copy of the session, keys included, that holds one cookie only. The cookie leaves
// the jar under the same lock, so two fetches that share the jar do not send the same one. A
// session without cookies counts as none, which makes Fetch run a new key exchange.
std::optional<TNtsSession> TNtsCookieJar::TakeCookie(const std::string& key) {
  const std::lock_guard lock(lock_);
  const auto found = sessions_.find(key);
  if (found == sessions_.end() || found->second.Cookies.empty()) return std::nullopt;
  TNtsSession one = found->second;
  one.Cookies = {std::move(found->second.Cookies.front())};
  found->second.Cookies.pop_front();
  return one;
}

// Replaces whatever session the key had. Over the limit, cookies go from the front, so the ones
// added last remain.
void TNtsCookieJar::Put(const std::string& key, TNtsSession session) {
  const std::lock_guard lock(lock_);
  while (session.Cookies.size() > kNtsMaxCookies) session.Cookies.pop_front();
  sessions_[key] = std::move(session);
}

void TNtsCookieJar::AddCookies(const std::string& key, const TNtsKey& c2s,
                               const std::vector<std::vector<std::uint8_t>>& cookies) {
  const std::lock_guard lock(lock_);
  const auto found = sessions_.find(key);
  // A cookie works only with the keys it was issued for. If another fetch has replaced or
  // forgotten the session meanwhile, these cookies are dropped rather than mixed with foreign
  // keys.
  if (found == sessions_.end() || found->second.C2S != c2s) return;
  for (const auto& cookie : cookies) {
    if (found->second.Cookies.size() >= kNtsMaxCookies) break;
    found->second.Cookies.push_back(cookie);
  }
}

void TNtsCookieJar::Forget(const std::string& key) {
  const std::lock_guard lock(lock_);
  sessions_.erase(key);
}

std::size_t TNtsCookieJar::CookiesLeft(const std::string& key) const {
  const std::lock_guard lock(lock_);
  const auto found = sessions_.find(key);
  return found == sessions_.end() ? 0 : found->second.Cookies.size();
}

std::map<std::string, TNtsSession> TNtsCookieJar::Sessions() const {
  const std::lock_guard lock(lock_);
  return sessions_;
}

void TNtsCookieJar::Restore(std::map<std::string, TNtsSession> sessions) {
  const std::lock_guard lock(lock_);
  sessions_ = std::move(sessions);
}

namespace {

std::string Within(milliseconds timeout) {
  return " within " + MillisecondsAsSeconds(timeout.count(), TDecimals::Needed) + " s";
}

// The TCP connection to the first address of `host` that takes one.
sockets::TSocket ConnectToKe(const std::string& host, std::uint16_t port, steady_clock::time_point deadline,
                             sockets::TSocketAddress& peer) {
  int lookup_error = 0;
  const std::vector<sockets::TSocketAddress> addresses =
      ResolveHostAddresses(host, sockets::TimeLeft(deadline), &lookup_error);
  if (addresses.empty()) throw EResolveError(host, lookup_error);
  int error = 0;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    sockets::TSocketAddress address = addresses[i];
    address.Port = port;
    // Each address gets an equal share of the time still left, so a silent one cannot use up the
    // rest: with 9 s and three addresses the first gets 3 s; if it refuses at once, the second
    // gets about 4.5 s.
    const auto address_deadline =
        steady_clock::now() + (deadline - steady_clock::now()) / static_cast<long>(addresses.size() - i);
    const sockets::TSocket socket = sockets::NewStreamSocket(address.V6);
    if (socket == sockets::kInvalidSocket) throw ESocketError(static_cast<std::uint16_t>(sockets::LastError()));
    if (sockets::Connect(socket, address, sockets::TimeLeft(address_deadline)) == 0) {
      // The handshake's last flight and the request go at once.
      sockets::SetNoDelay(socket);
      peer = address;
      return socket;
    }
    // Read before the socket is closed, as closing may change the last error. Only the error of
    // the last address tried decides the message below.
    error = sockets::LastError();
    sockets::CloseSocket(socket);
  }
  if (error == sockets::kErrConnectionRefused)
    throw ENtsError("Host " + host + " refused the key exchange on port " + std::to_string(port) + " (" +
                    std::to_string(error) + ")");
  if (error == sockets::kErrTimedOut)
    throw ENtsError("No key exchange with host " + host + " on port " + std::to_string(port) + ": no connection");
  throw ESocketError(static_cast<std::uint16_t>(error));
}

// The addresses a negotiated server may be asked at: why not, or empty.
std::string NegotiatedServerFault(const std::string& name, TAddressKind ke_kind, steady_clock::time_point deadline) {
  const std::vector<sockets::TSocketAddress> addresses = ResolveHostAddresses(name, sockets::TimeLeft(deadline));
  if (addresses.empty()) return "names the server " + name + ", which does not resolve";
  for (const auto& address : addresses) {
    const TAddressKind kind = KindOfAddress(address);
    if (kind != ke_kind)
      return "names the server " + name + " at " + sockets::AddressText(address) + ", " + AddressKindName(kind) +
             " where the key exchange was at " + AddressKindName(ke_kind);
  }
  return {};
}

}  // namespace

TNtsSession NtsKeyExchange(const std::string& host, std::uint16_t port, const std::string& ca_file,
                           steady_clock::time_point deadline) {
  if (std::string why = NtsUnavailableReason(); !why.empty()) throw ENtsError(why);
  sockets::TSocketAddress peer;
  // Declared before the TLS session and so destroyed after it: the socket outlives the session
  // that uses it, also when an exception is thrown.
  const sockets::TOwnedSocket socket(ConnectToKe(host, port, deadline, peer));
  TNtsTlsSession tls(socket.Get(), host, ca_file, deadline);
  tls.Write(NtsKeRequest());
  std::vector<std::uint8_t> answer;
  TNtsKeReading reading;
  for (;;) {
    std::uint8_t buffer[4096];
    const std::size_t count = tls.Read(buffer, sizeof buffer);
    answer.insert(answer.end(), buffer, buffer + count);
    // The answer may arrive in pieces, so everything received so far is read again after each
    // piece; a count of 0 tells the reader that no more will come.
    reading = ReadNtsKeAnswer(answer.data(), answer.size(), count == 0);
    if (reading.State != TNtsKeState::NeedMore) break;
  }
  if (reading.State == TNtsKeState::Fault)
    throw ENtsError("Key exchange with host " + host + " refused: " + reading.Fault);
  TNtsSession session;
  // Both keys are derived from the TLS session and are not part of the answer, so they are taken
  // before it is closed.
  tls.ExportKeys(session.C2S, session.S2C);
  tls.Close();
  // Keeps the kind of the address actually connected to; AskServer compares a named server's
  // addresses with it on later fetches as well.
  session.KeKind = KindOfAddress(peer);
  // Without a server or port in the answer, the time is asked of the key exchange host itself, at
  // the usual port.
  session.NtpHost = reading.Answer.Server.empty() ? host : reading.Answer.Server;
  session.NtpPort = reading.Answer.Port.value_or(kNtsNtpPort);
  if (!reading.Answer.Server.empty()) {
    if (std::string fault = NegotiatedServerFault(session.NtpHost, session.KeKind, deadline); !fault.empty())
      throw ENtsError("Key exchange with host " + host + " refused: it " + fault);
  }
  for (auto& cookie : reading.Answer.Cookies) session.Cookies.push_back(std::move(cookie));
  return session;
}

namespace {

using TClock = std::function<std::int64_t()>;

// A request on its way: what its reply must echo.
struct TSent {
  TNtpTimestamp Transmit;
  std::vector<std::uint8_t> UniqueId;
  std::int64_t T1 = 0;
};

// What an exchange ended in.
struct TOutcome {
  enum : std::uint8_t { Answer, Nak, None } Kind = None;
  TNtpPacket Reply;
  std::int64_t T1 = 0, T4 = 0;
  sockets::TSocketAddress From;
  std::vector<std::vector<std::uint8_t>> Cookies;
};

// What came instead of an authenticated answer, the last word kept.
struct TMisses {
  std::string Ignored;
  int SocketError = 0;
  bool NoCookies = false;
};

// Reads a datagram as the answer to one of the requests sent: Answer, Nak,
// or None with the reason in `misses`.
TOutcome ReadAnswer(const std::uint8_t* data, std::size_t size, const std::vector<TSent>& sent,
                    const TNtsSession& session, TMisses& misses) {
  TOutcome outcome;
  TNtpPacket reply;
  if (!DecodeNtpPacket(data, size, reply)) {
    misses.Ignored = "a reply of " + std::to_string(size) + " bytes";
    return outcome;
  }
  // Searches all requests sent to this address, not just the latest; the unique identifier below
  // must then belong to the same request.
  const auto match =
      std::find_if(sent.begin(), sent.end(), [&](const TSent& s) { return s.Transmit == reply.Originate; });
  if (match == sent.end()) {
    misses.Ignored = "a reply that did not echo the request (originate timestamp)";
    return outcome;
  }
  const TNtsReplyFields fields = ReadNtsReplyFields(data, size);
  if (!fields.Fault.empty()) {
    misses.Ignored = "a reply with unreadable NTS fields (" + fields.Fault + ")";
    return outcome;
  }
  if (!fields.HasUniqueId && !fields.HasAuthenticator) {
    misses.Ignored = "a reply without NTS fields (not authenticated)";
    return outcome;
  }
  if (!fields.HasUniqueId || fields.UniqueId != match->UniqueId) {
    misses.Ignored = "a reply to another request (its unique identifier)";
    return outcome;
  }
  // Comes before the authenticator is required, since this reply has none, but after both echoes
  // have matched, so a stray datagram does not cost the session its keys.
  if (reply.Stratum == 0 && SntpKissCode(reply) == "NTSN") {
    // Unauthenticated by its nature: the server cannot read our cookie.
    outcome.Kind = TOutcome::Nak;
    return outcome;
  }
  if (!fields.HasAuthenticator) {
    misses.Ignored = "a reply without an authenticator (not authenticated)";
    return outcome;
  }
  std::vector<std::uint8_t> plaintext;
  // Checks the datagram's first AuthenticatedLength bytes with the server-to-client key. Cookies
  // are read only from the plaintext this yields, so none is taken from a reply that fails.
  if (!SivOpen(session.S2C, data, fields.AuthenticatedLength, fields.Nonce, fields.Ciphertext, plaintext)) {
    misses.Ignored = "a reply whose authenticator does not verify";
    return outcome;
  }
  if (std::string fault = ReadNtsCookies(plaintext, outcome.Cookies); !fault.empty()) {
    misses.Ignored = "an authenticated reply with " + fault;
    return outcome;
  }
  outcome.Kind = TOutcome::Answer;
  outcome.Reply = reply;
  // The time of the matched request, not of the last one: with tries at 0 s and 2 s, a reply to
  // the first at 2.1 s took 2.1 s, not 0.1 s.
  outcome.T1 = match->T1;
  return outcome;
}

// The transmit field carries random bits instead of the time, since the server only echoes it; the
// real sending time stays in TSent::T1. Zero is drawn again because in NTP it stands for no
// timestamp.
TNtpTimestamp RandomTransmit() {
  for (;;) {
    const std::vector<std::uint8_t> bytes = NtsRandomBytes(8);
    TNtpTimestamp t{static_cast<std::uint32_t>(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]),
                    static_cast<std::uint32_t>(bytes[4] << 24 | bytes[5] << 16 | bytes[6] << 8 | bytes[7])};
    if (!t.IsZero()) return t;
  }
}

// The request for one cookie, asking for enough new ones to fill the jar.
std::vector<std::uint8_t> SealedRequest(const TNtsSession& session, const std::vector<std::uint8_t>& cookie,
                                        std::size_t left, TSent& sent) {
  sent.Transmit = RandomTransmit();
  sent.UniqueId = NtsRandomBytes(kNtsUniqueIdSize);
  // The server returns one cookie for the one spent and one for each placeholder. With a limit of
  // 8 and 5 left, 8 - 5 - 1 = 2 placeholders bring 3 cookies, which makes 8 again. The comparison
  // comes first because the unsigned subtraction would wrap at a full jar.
  const std::size_t placeholders = left + 1 >= kNtsMaxCookies ? 0 : kNtsMaxCookies - left - 1;
  std::vector<std::uint8_t> packet = NtsRequestFields(SntpRequest(sent.Transmit), sent.UniqueId, cookie, placeholders);
  const std::vector<std::uint8_t> nonce = NtsRandomBytes(kNtsNonceSize);
  // Nothing to encrypt, where the library can seal nothing; else a field
  // every server passes over (OpenSSL 3.0 makes no tag for an empty
  // plaintext).
  std::vector<std::uint8_t> inner;
  if (!SivSealsNothing()) {
    const std::vector<std::uint8_t> zeros(12, 0);
    AppendExtensionField(inner, kNtsPaddingField, zeros.data(), zeros.size());
  }
  // The seal covers the packet as it stands here, so every field that needs protection has to be
  // in it already.
  AppendNtsAuthenticator(packet, nonce, SivSeal(session.C2S, packet.data(), packet.size(), nonce, inner));
  return packet;
}

// Asks one address up to `tries` times, each try with a cookie of its own,
// until `deadline`; a late answer to an earlier try counts.
TOutcome AskAddress(const sockets::TSocketAddress& address, int tries, steady_clock::time_point deadline,
                    const TClock& clock, TNtsSession& session, TNtsCookieJar& jar, const std::string& key,
                    TMisses& misses) {
  TOutcome none;
  const sockets::TOwnedSocket socket(sockets::NewDatagramSocket(address.V6));
  // Connecting a datagram socket sends nothing, but lets the system report a refusal by the host
  // as a socket error instead of silence.
  if (socket.Get() == sockets::kInvalidSocket ||
      sockets::Connect(socket.Get(), address, sockets::TimeLeft(deadline)) != 0) {
    misses.SocketError = sockets::LastError();
    return none;
  }
  std::vector<TSent> sent;
  for (int attempt = 0; attempt < tries; ++attempt) {
    // Splits the time left over the tries left: 6 s and three tries give 2 s each, and the last
    // try gets whatever remains.
    const auto try_deadline = steady_clock::now() + (deadline - steady_clock::now()) / (tries - attempt);
    // The first try spends the cookie taken for the fetch, each later one
    // another from the jar.
    std::vector<std::uint8_t> cookie;
    if (attempt == 0 || sent.empty()) {
      if (session.Cookies.empty()) {
        misses.NoCookies = true;
        return none;
      }
      cookie = std::move(session.Cookies.front());
      // The jar may hold another fetch's newer session by now, whose cookies do not fit the keys
      // used here.
      session.Cookies.pop_front();
    } else if (auto more = jar.TakeCookie(key); more && more->C2S == session.C2S) {
      cookie = std::move(more->Cookies.front());
    } else {
      // No cookie left for another try: wait out this one's time.
      cookie.clear();
    }
    if (!cookie.empty()) {
      TSent request;
      const std::vector<std::uint8_t> packet = SealedRequest(session, cookie, jar.CookiesLeft(key), request);
      // Taken after the sealing, so that the work of encryption does not count as travel time.
      request.T1 = clock();
      sent.push_back(request);
      if (sockets::Send(socket.Get(), packet.data(), static_cast<int>(packet.size()),
                        sockets::TimeLeft(try_deadline)) != static_cast<int>(packet.size())) {
        misses.SocketError = sockets::LastError();
        return none;
      }
    }
    // Ignored datagrams lead back to the wait with the same deadline, so they cannot lengthen the
    // try.
    for (;;) {
      std::uint8_t buffer[2048];
      sockets::TSocketAddress from;
      const int count =
          sockets::ReceiveFrom(socket.Get(), buffer, sizeof buffer, from, sockets::TimeLeft(try_deadline));
      if (count < 0) {
        const int error = sockets::LastError();
        // Silence ends this try only; another socket error ends the work on this address.
        if (error == sockets::kErrTimedOut || error == sockets::kErrWouldBlock) break;
        misses.SocketError = error;
        return none;
      }
      // Read before the datagram is examined, so that decoding and verifying do not add to the
      // measured delay.
      const std::int64_t t4 = clock();
      if (!sockets::SameEndpoint(from, address)) {
        misses.Ignored = "a reply from " + sockets::AddressText(from) + " port " + std::to_string(from.Port);
        continue;
      }
      TOutcome outcome = ReadAnswer(buffer, static_cast<std::size_t>(count), sent, session, misses);
      if (outcome.Kind == TOutcome::None) continue;
      outcome.T4 = t4;
      outcome.From = from;
      return outcome;
    }
  }
  return none;
}

// The session's server at each of its addresses in turn.
TOutcome AskServer(const T_Nts& client, const std::string& key, TNtsSession& session, TNtsCookieJar& jar,
                   steady_clock::time_point deadline, const TClock& clock, TMisses& misses) {
  int lookup_error = 0;
  std::vector<sockets::TSocketAddress> addresses =
      ResolveHostAddresses(session.NtpHost, sockets::TimeLeft(deadline), &lookup_error);
  // A server the key exchange named is asked only where it may be (checked
  // at the exchange, checked again for a session kept from before).
  if (session.NtpHost != client.Hostname)
    std::erase_if(addresses, [&](const auto& a) { return KindOfAddress(a) != session.KeKind; });
  if (addresses.empty()) throw EResolveError(session.NtpHost, lookup_error);
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    sockets::TSocketAddress address = addresses[i];
    address.Port = session.NtpPort;
    const auto address_deadline =
        steady_clock::now() + (deadline - steady_clock::now()) / static_cast<long>(addresses.size() - i);
    // A count of zero or less still makes one try.
    TOutcome outcome =
        AskAddress(address, std::max(client.Tries, 1), address_deadline, clock, session, jar, key, misses);
    if (outcome.Kind != TOutcome::None) return outcome;
    if (misses.NoCookies) break;
  }
  return {};
}

std::int64_t SystemNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void T_Nts::Fetch() {
  if (std::string why = NtsUnavailableReason(); !why.empty()) throw ENtsError(why);
  const TClock clock = Clock ? Clock : TClock(SystemNanoseconds);
  // The steady clock keeps the deadline right even if the system time is set meanwhile; the
  // timestamps T1 and T4 come from the other clock.
  const auto deadline = steady_clock::now() + Timeout;
  // Without a jar from the caller the cookies live for this call only, and the next fetch makes a
  // new key exchange.
  TNtsCookieJar own_jar;
  TNtsCookieJar& jar = Jar != nullptr ? *Jar : own_jar;
  const std::string key = TNtsCookieJar::KeyOf(Hostname, Port, CaFile);
  bool exchanged = false;
  TMisses misses;
  TOutcome outcome;
  TNtsKey used_c2s{};
  // Twice at most: a crypto-NAK asks for new keys once.
  for (int round = 0; round < 2; ++round) {
    std::optional<TNtsSession> session = jar.TakeCookie(key);
    if (!session) {
      jar.Put(key, NtsKeyExchange(Hostname, Port, CaFile, deadline));
      exchanged = true;
      session = jar.TakeCookie(key);
      if (!session) throw ENtsError("Key exchange with host " + Hostname + " gave no cookies");
    }
    misses.NoCookies = false;
    // The session ends with the round, but the new cookies may be filed only under the keys that
    // earned them.
    used_c2s = session->C2S;
    outcome = AskServer(*this, key, *session, jar, deadline, clock, misses);
    if (outcome.Kind != TOutcome::Nak) break;
    // With the session gone, the second round finds no cookie and so runs a new key exchange.
    jar.Forget(key);
    misses.Ignored = "a crypto-NAK (the server no longer knows the keys)";
    // Keys fresh from this call were refused too, so a second exchange is not tried; the
    // crypto-NAK error below reports it.
    if (exchanged) break;
  }
  if (outcome.Kind == TOutcome::Answer) {
    // Its cookies are the server's, authenticated, whatever its time is worth.
    jar.AddCookies(key, used_c2s, outcome.Cookies);
    const std::int64_t t1 = outcome.T1;
    // Comes before the fields are set, so if the check throws, they keep the values of the last
    // fetch that succeeded.
    const TSntpMeasure measure = CheckSntpAnswer(Hostname, outcome.Reply, t1, outcome.T4, Timeout);
    Reply = outcome.Reply;
    OriginateNs = t1;
    ArrivalNs = outcome.T4;
    OffsetNs = measure.OffsetNs;
    DelayNs = measure.DelayNs;
    PeerAddress = outcome.From;
    KeyExchanged = exchanged;
    // TDateTime counts days, hence the division by the nanoseconds of a day: 43200000000000 ns
    // become 0.5, noon of the first day.
    ServerTime = UnixMsToDateTime(0) +
                 static_cast<double>(NtpToUnixNanoseconds(outcome.Reply.Transmit)) / (86400.0 * 1000000000.0);
    return;
  }
  if (outcome.Kind == TOutcome::Nak)
    throw ENtsError("Host " + Hostname + " sent a crypto-NAK after a new key exchange");
  // The most telling reason wins: a reply that came but could not be used goes before a socket
  // error, and that before plain silence.
  if (!misses.Ignored.empty())
    throw ENtsError("No authenticated reply from host " + Hostname + Within(Timeout) + ", only " + misses.Ignored);
  if (misses.SocketError == sockets::kErrConnectionRefused)
    throw ETcpIpError("Host " + Hostname + " refused the time request (" +
                      std::to_string(sockets::kErrConnectionRefused) + ")");
  if (misses.SocketError != 0 && misses.SocketError != sockets::kErrTimedOut)
    throw ESocketError(static_cast<std::uint16_t>(misses.SocketError));
  throw ETcpIpError("No reply from host " + Hostname + Within(Timeout));
}
