// The NTS client against a server of the tests' own that misbehaves on
// purpose, on both of its sides: each case refused with its reason, and
// never a fall-back to plain time.
#include <gtest/gtest.h>

#include "fixtures/nts_certs.h"
#include "fixtures/nts_server.h"
#include "fixtures/scratch_dir.h"
#include "net/ip_misc.h"
#include "net/nts.h"
#include "support/fetch_error.h"

namespace {

using fixtures::TNtsScript;
using fixtures::TNtsServer;
using fixtures::TNtsTimeCase;
using orvale_test::FetchError;
using std::chrono::milliseconds;
using TBytes = std::vector<std::uint8_t>;

// Runs the client against a loopback server whose behaviour a script sets, both in the TLS key
// exchange and in the time replies. The fixture supplies a sound script and a client that is given
// the tests' own authority; a test bends the script, builds the server from it, fetches, and
// compares the whole error text, which is empty for a success. The server's counters then show how
// far the client went. A cookie jar joins in where a session has to outlast one fetch.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class NtsHostile : public ::testing::Test {
protected:
  void SetUp() override { StartSocketsLibrary(); }
  void TearDown() override { StopSocketsLibrary(); }

  TNtsScript Script() const { return TNtsScript::With(cert_); }
  // Knows only the key exchange port; the time port must come from the server's answer. One try
  // keeps the request counts exact, and the 1000 ms are the "within 1 s" of the expected texts. A
  // test that needs a jar sets its own.
  T_Nts Client(const TNtsServer& server) const {
    T_Nts client;
    client.Hostname = "localhost";
    client.Port = server.KePort();
    client.CaFile = certs_.CaFile();
    client.Timeout = milliseconds(1000);
    client.Tries = 1;
    return client;
  }

  // The order matters, as members are built from top to bottom: the certificates need the
  // directory, and cert_ is issued by certs_.
  TScratchDir dir_;
  fixtures::TTestCertificates certs_{dir_};
  fixtures::TServerCert cert_ = certs_.Localhost();
};

TEST_F(NtsHostile, ASoundServerIsAskedOnThePortItNames) {
  TNtsServer server(Script());
  T_Nts client = Client(server);
  ASSERT_EQ(FetchError(client), "");
  EXPECT_EQ(client.PeerAddress.Port, server.TimePort());
  EXPECT_EQ(server.KeyExchanges(), 1);
  EXPECT_EQ(server.TimeRequests(), 1);
  EXPECT_EQ(server.BadRequests(), 0);
}

struct TKeCase {
  const char* name;
  std::function<void(TNtsScript&)> script;
  const char* error;
};

TEST_F(NtsHostile, KeyExchangesThatAreRefused) {
  // Turns fixed bytes into an answer that ignores the port it is given. It keeps a copy, because
  // the arguments are temporaries, gone before the server answers.
  const auto answer = [](const TBytes& bytes) { return [bytes](std::uint16_t) { return bytes; }; };
  const TBytes ntp_v4 = TNtsServer::Record(kNtsKeNextProtocol, {0, 0});
  const TBytes aead15 = TNtsServer::Record(kNtsKeAeadAlgorithm, {0, 15});
  // The texts tell two stages apart: "failed" for TLS, the certificate or the time-out, "refused"
  // for an answer that was read and not accepted.
  const TKeCase cases[] = {
      {"wrong ALPN", [](TNtsScript& s) { s.Alpn = "\x08http/1.1"; },
       "Key exchange with host localhost failed: the TLS handshake failed (bad extension)"},
      {"no ALPN", [](TNtsScript& s) { s.Alpn.clear(); },
       "Key exchange with host localhost failed: the server did not agree to ntske/1"},
      {"TLS 1.2 only", [](TNtsScript& s) { s.Tls12Only = true; },
       "Key exchange with host localhost failed: no TLS 1.3 (tlsv1 alert protocol version)"},
      {"expired certificate",
       [&](TNtsScript& s) {
         const auto c = certs_.Issue("expired", {"localhost"}, {"127.0.0.1"}, -10, -1);
         s.CertFile = c.CertFile;
         s.KeyFile = c.KeyFile;
       },
       "Key exchange with host localhost failed: the certificate: certificate has expired"},
      {"wrong name",
       [&](TNtsScript& s) {
         // Signed by the right authority, but neither localhost nor an address is in it.
         const auto c = certs_.Issue("other", {"time.example.org"}, {});
         s.CertFile = c.CertFile;
         s.KeyFile = c.KeyFile;
       },
       "Key exchange with host localhost failed: the certificate: hostname mismatch"},
      {"record past the message",
       [&](TNtsScript& s) {
         s.Answer = answer(ntp_v4 + TBytes{0, 5, 0x03, 0xE8, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
       },
       "Key exchange with host localhost refused: a New Cookie record of 1000 bytes past the end (10 left)"},
      {"64 KB cookie",
       [&](TNtsScript& s) { s.Answer = [](std::uint16_t p) { return TNtsServer::SoundAnswer(p, 1, 65535); }; },
       "Key exchange with host localhost refused: an answer longer than 32768 bytes"},
      {"no End of Message, closed",
       [&](TNtsScript& s) {
         s.Answer = [](std::uint16_t p) {
           TBytes a = TNtsServer::SoundAnswer(p);
           // Cuts off the last record, End of Message, which is a 4-byte header without a body.
           a.resize(a.size() - 4);
           return a;
         };
       },
       "Key exchange with host localhost refused: no End of Message"},
      {"no End of Message, kept open",
       [&](TNtsScript& s) {
         // The same cut answer, but the connection stays open: the client cannot know that nothing
         // more comes, so its time-out has to end the wait.
         s.KeepOpen = true;
         s.Answer = [](std::uint16_t p) {
           TBytes a = TNtsServer::SoundAnswer(p);
           a.resize(a.size() - 4);
           return a;
         };
       },
       "Key exchange with host localhost failed: no answer within the time-out"},
      {"unknown critical record",
       [&](TNtsScript& s) {
         s.Answer = [](std::uint16_t p) { return TNtsServer::SoundAnswer(p, 8, 100, TNtsServer::Record(0x2222, {1})); };
       },
       "Key exchange with host localhost refused: an unknown critical record (type 8738)"},
      {"AEAD 16 only",
       [&](TNtsScript& s) {
         s.Answer =
             answer(ntp_v4 + TNtsServer::Record(kNtsKeAeadAlgorithm, {0, 16}) +
                    TNtsServer::Record(kNtsKeNewCookie, TBytes(100, 1)) + TNtsServer::Record(kNtsKeEndOfMessage, {}));
       },
       "Key exchange with host localhost refused: the AEAD algorithm 16 chosen, not 15 (AES-SIV-CMAC-256)"},
      {"the server's error",
       [&](TNtsScript& s) {
         s.Answer = answer(TNtsServer::Record(kNtsKeError, {0, 1}) + TNtsServer::Record(kNtsKeEndOfMessage, {}));
       },
       "Key exchange with host localhost refused: the server's error 1 (bad request)"},
      {"negotiated a private address",
       [&](TNtsScript& s) {
         // After a key exchange on the loopback the client does not go on to another kind of
         // address. The next two cases show the same for a public and a multicast one;
         // ANamedServerOnTheLoopbackIsAsked has the address that is accepted.
         s.Answer = [](std::uint16_t p) {
           return TNtsServer::SoundAnswer(p, 8, 100,
                                          TNtsServer::Record(kNtsKeServer, {'1', '0', '.', '0', '.', '0', '.', '1'}));
         };
       },
       "Key exchange with host localhost refused: it names the server 10.0.0.1 at 10.0.0.1, a private address where "
       "the key exchange was at a loopback address"},
      {"negotiated a public address",
       [&](TNtsScript& s) {
         s.Answer = [](std::uint16_t p) {
           return TNtsServer::SoundAnswer(p, 8, 100,
                                          TNtsServer::Record(kNtsKeServer, {'8', '.', '8', '.', '8', '.', '8'}));
         };
       },
       "Key exchange with host localhost refused: it names the server 8.8.8.8 at 8.8.8.8, a public address where the "
       "key exchange was at a loopback address"},
      {"negotiated a multicast address",
       [&](TNtsScript& s) {
         s.Answer = [](std::uint16_t p) {
           return TNtsServer::SoundAnswer(
               p, 8, 100, TNtsServer::Record(kNtsKeServer, {'2', '2', '4', '.', '0', '.', '0', '.', '1'}));
         };
       },
       "Key exchange with host localhost refused: it names the server 224.0.0.1 at 224.0.0.1, no address to ask where "
       "the key exchange was at a loopback address"},
  };
  for (const TKeCase& c : cases) {
    // A new script and server for each case, so that changes do not add up and the counters start
    // at 0. The change has to be made before the server is built.
    TNtsScript script = Script();
    c.script(script);
    TNtsServer server(script);
    T_Nts client = Client(server);
    EXPECT_EQ(FetchError(client), c.error) << c.name;
    // Nothing was asked of the time side: no fall-back to plain time.
    EXPECT_EQ(server.TimeRequests(), 0) << c.name;
  }
}

TEST_F(NtsHostile, AnAuthorityNotTrustedIsRefused) {
  // A second authority with files of its own. The server's certificate is sound, only not under
  // the authority this client is given.
  TScratchDir other_dir;
  const fixtures::TTestCertificates other(other_dir);
  TNtsServer server(Script());
  T_Nts client = Client(server);
  client.CaFile = other.CaFile();
  EXPECT_EQ(FetchError(client),
            "Key exchange with host localhost failed: the certificate: self-signed certificate in certificate chain");
}

TEST_F(NtsHostile, AThousandCookiesAreEightKept) {
  TNtsScript script = Script();
  // 1000 records of 4 + 16 bytes come to about 20000, under the 32768 an answer may have, so the
  // limit on cookies is what is tested.
  script.Answer = [](std::uint16_t p) { return TNtsServer::SoundAnswer(p, 1000, 16); };
  TNtsServer server(script);
  TNtsCookieJar jar;
  T_Nts client = Client(server);
  client.Jar = &jar;
  ASSERT_EQ(FetchError(client), "");
  EXPECT_EQ(jar.CookiesLeft(TNtsCookieJar::KeyOf("localhost", server.KePort(), certs_.CaFile())), kNtsMaxCookies);
}

TEST_F(NtsHostile, ANamedServerOnTheLoopbackIsAsked) {
  TNtsScript script = Script();
  script.Answer = [](std::uint16_t p) {
    return TNtsServer::SoundAnswer(p, 8, 100,
                                   TNtsServer::Record(kNtsKeServer, {'1', '2', '7', '.', '0', '.', '0', '.', '1'}));
  };
  TNtsServer server(script);
  T_Nts client = Client(server);
  ASSERT_EQ(FetchError(client), "");
  EXPECT_EQ(sockets::AddressText(client.PeerAddress), "127.0.0.1");
  EXPECT_EQ(server.TimeRequests(), 1);
}

struct TTimeCase {
  TNtsTimeCase time;
  const char* error;
};

TEST_F(NtsHostile, TimeRepliesThatAreRefused) {
  // A reply that cannot be authenticated does not end the fetch: the client waits out its time, as
  // a genuine reply may still come, and then names what it saw.
  const std::string only = "No authenticated reply from host localhost within 1 s, only ";
  const TTimeCase cases[] = {
      {TNtsTimeCase::FlippedAuthenticator, "a reply whose authenticator does not verify"},
      {TNtsTimeCase::NoNtsFields, "a reply without NTS fields (not authenticated)"},
      {TNtsTimeCase::OtherUniqueId, "a reply to another request (its unique identifier)"},
      {TNtsTimeCase::Silent, ""},
  };
  for (const TTimeCase& c : cases) {
    TNtsScript script = Script();
    script.Time = c.time;
    TNtsServer server(script);
    T_Nts client = Client(server);
    // An empty text stands for the silent server, where there is no reply to describe.
    const std::string expected = *c.error ? only + c.error : std::string("No reply from host localhost within 1 s");
    EXPECT_EQ(FetchError(client), expected) << static_cast<int>(c.time);
    EXPECT_EQ(client.OffsetNs, 0);
  }
}

TEST_F(NtsHostile, AReplayedReplyAnswersNoLaterRequest) {
  TNtsScript script = Script();
  script.Time = TNtsTimeCase::Replayed;
  TNtsServer server(script);
  TNtsCookieJar jar;
  T_Nts client = Client(server);
  // With the jar the second fetch goes on with the first one's keys, so new keys are not what
  // exposes the old reply. The echo of the request is.
  client.Jar = &jar;
  ASSERT_EQ(FetchError(client), "");
  EXPECT_EQ(FetchError(client),
            "No authenticated reply from host localhost within 1 s, only a reply that did not "
            "echo the request (originate timestamp)");
}

TEST_F(NtsHostile, EverySntpCheckStillApplies) {
  TNtsScript script = Script();
  // Authentication shows where a reply comes from, not that the clock behind it is set, so the
  // leap indicator still has to be judged.
  script.Time = TNtsTimeCase::Unsynchronised;
  TNtsServer server(script);
  T_Nts client = Client(server);
  EXPECT_EQ(FetchError(client), "Wrong reply from host localhost: not synchronised (leap indicator 3)");
}

// Keys just made that the server refuses: a broken server, not old keys.
TEST_F(NtsHostile, ACryptoNakOfNewKeysEndsTheFetch) {
  TNtsScript script = Script();
  script.Time = TNtsTimeCase::Nak;
  // Only the first request gets the NAK, so a client that tried again would succeed; the error and
  // the single key exchange show that it does not.
  script.NaksFirst = 1;
  TNtsServer server(script);
  T_Nts client = Client(server);
  EXPECT_EQ(FetchError(client), "Host localhost sent a crypto-NAK after a new key exchange");
  EXPECT_EQ(server.KeyExchanges(), 1);
}

TEST_F(NtsHostile, ACryptoNakOfAKeptSessionIsFollowedByAKeyExchange) {
  TNtsScript script = Script();
  script.Time = TNtsTimeCase::Nak;
  script.NaksFirst = 1;
  TNtsServer server(script);
  TNtsCookieJar jar;
  const std::string key = TNtsCookieJar::KeyOf("localhost", server.KePort(), certs_.CaFile());
  // Puts a session in the jar by hand, so that the fetch starts from kept cookies. The last
  // argument is a point in time, not a duration.
  jar.Put(key, NtsKeyExchange("localhost", server.KePort(), certs_.CaFile(),
                              std::chrono::steady_clock::now() + milliseconds(1000)));
  T_Nts client = Client(server);
  client.Jar = &jar;
  EXPECT_EQ(FetchError(client), "");
  EXPECT_TRUE(client.KeyExchanged);
  // One made by the test and one by the client after the NAK, whose new keys the server then
  // accepts.
  EXPECT_EQ(server.KeyExchanges(), 2);
  EXPECT_EQ(jar.CookiesLeft(key), kNtsMaxCookies);

  // A server that refuses the new keys too: once is all.
  script.NaksFirst = 1 << 30;
  TNtsServer always(script);
  // The other port gives this server an entry of its own, apart from the first server's session.
  const std::string always_key = TNtsCookieJar::KeyOf("localhost", always.KePort(), certs_.CaFile());
  jar.Put(always_key, NtsKeyExchange("localhost", always.KePort(), certs_.CaFile(),
                                     std::chrono::steady_clock::now() + milliseconds(1000)));
  T_Nts again = Client(always);
  again.Jar = &jar;
  EXPECT_EQ(FetchError(again), "Host localhost sent a crypto-NAK after a new key exchange");
  // The test's own and one more: a NAK of the new keys ends the fetch, so exchanges cannot go
  // round without end.
  EXPECT_EQ(always.KeyExchanges(), 2);
  // The refused session has left no cookies in the jar, so a later fetch must begin with a key
  // exchange.
  EXPECT_EQ(jar.CookiesLeft(always_key), 0u);
}

}  // namespace
