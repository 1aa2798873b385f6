// The NTS client against chronyd's own NTS server on the loopback, and
// beside chronyd's own client on the same server.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/chrony_server.h"
#include "net/ip_misc.h"
#include "net/nts.h"
#include "support/fetch_error.h"

namespace {

using fixtures::TChronyServer;
using orvale_test::FetchError;
using std::chrono::milliseconds;

class NtsAgainstChronyd : public ::testing::Test {
protected:
  static void SetUpTestSuite() { chrony_ = new TChronyServer(TChronyServer::TMode::Nts); }
  static void TearDownTestSuite() {
    delete chrony_;
    chrony_ = nullptr;
  }
  void SetUp() override {
    if (!chrony_->Available()) GTEST_SKIP() << chrony_->Why();
    StartSocketsLibrary();
  }
  void TearDown() override { StopSocketsLibrary(); }

  T_Nts Client(const std::string& host = "localhost") const {
    T_Nts client;
    client.Hostname = host;
    client.Port = chrony_->NtsPort();
    client.CaFile = chrony_->CaFile();
    client.Timeout = milliseconds(5000);
    return client;
  }
  static TChronyServer* chrony_;
};
TChronyServer* NtsAgainstChronyd::chrony_ = nullptr;

TEST_F(NtsAgainstChronyd, AKeyExchangeThenCookiesFromTheJarAuthenticateTheTime) {
  TNtsCookieJar jar;
  T_Nts client = Client();
  client.Jar = &jar;
  client.Fetch();
  EXPECT_TRUE(client.KeyExchanged);
  // chronyd serves this machine's own clock: the offset is nothing but
  // what the round trip allows.
  EXPECT_LE(std::llabs(client.OffsetNs), client.DelayNs / 2 + 2000000) << client.OffsetNs;
  EXPECT_GE(client.DelayNs, 0);
  EXPECT_EQ(client.Reply.Stratum, 8);
  const std::string key = TNtsCookieJar::KeyOf("localhost", chrony_->NtsPort(), chrony_->CaFile());
  // Eight handed out, one spent, one back with the reply.
  EXPECT_EQ(jar.CookiesLeft(key), kNtsMaxCookies);
  for (int i = 0; i < 3; ++i) {
    client.Fetch();
    EXPECT_FALSE(client.KeyExchanged) << i;
    EXPECT_EQ(jar.CookiesLeft(key), kNtsMaxCookies) << i;
  }
}

TEST_F(NtsAgainstChronyd, ByAddressTheCertificateMustNameTheAddress) {
  T_Nts client = Client("127.0.0.1");
  client.Fetch();
  EXPECT_TRUE(client.KeyExchanged);
  EXPECT_EQ(sockets::AddressText(client.PeerAddress), "127.0.0.1");
  EXPECT_EQ(client.PeerAddress.Port, chrony_->Port());
}

TEST_F(NtsAgainstChronyd, WithoutItsAuthorityTheServerIsRefused) {
  T_Nts client = Client();
  client.CaFile.clear();  // the system's trusted certificates only
  EXPECT_EQ(FetchError(client),
            "Key exchange with host localhost failed: the certificate: self-signed certificate in certificate chain");
}

TEST_F(NtsAgainstChronyd, AgreesWithChronydsOwnClient) {
  T_Nts client = Client();
  client.Fetch();
  double theirs = 0;
  if (!chrony_->QueryWithChronyd(theirs)) GTEST_SKIP() << chrony_->Why();
  // Both measure the same clock through the loopback: each within its
  // round trip of nothing, so of each other.
  EXPECT_NEAR(static_cast<double>(client.OffsetNs) * 1e-9, theirs, static_cast<double>(client.DelayNs) * 1e-9 + 0.002);
}

}  // namespace
