// The nts:// servers' keys and cookies kept across runs: the file's text
// both ways, what a bent file gives, the owner-only file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fixtures/scratch_dir.h"
#include "timekeeping/ntscookies.h"

namespace {

TNtsSession Session(std::uint8_t seed, std::size_t cookies) {
  TNtsSession s;
  s.C2S.fill(seed);
  s.S2C.fill(static_cast<std::uint8_t>(seed + 1));
  s.NtpHost = "ntp" + std::to_string(seed) + ".example.org";
  s.NtpPort = static_cast<std::uint16_t>(1000 + seed);
  s.KeKind = TAddressKind::Public;
  for (std::size_t i = 0; i < cookies; ++i)
    s.Cookies.push_back(std::vector<std::uint8_t>(100, static_cast<std::uint8_t>(i)));
  return s;
}

TEST(NtsCookies, TheTextGivesBackEverySessionWithCookies) {
  TNtsCookieJar jar;
  jar.Put(TNtsCookieJar::KeyOf("a.example.org", 4460, ""), Session(1, 8));
  jar.Put(TNtsCookieJar::KeyOf("b.example.org", 4461, "/etc/ca.pem"), Session(2, 1));
  jar.Put(TNtsCookieJar::KeyOf("spent.example.org", 4460, ""), Session(3, 0));
  TNtsCookieJar read;
  ReadNtsCookiesText(NtsCookiesText(jar), read);
  const auto sessions = read.Sessions();
  ASSERT_EQ(sessions.size(), 2u);  // one without cookies is not worth keeping
  const TNtsSession& b = sessions.at(TNtsCookieJar::KeyOf("b.example.org", 4461, "/etc/ca.pem"));
  EXPECT_EQ(b.C2S, Session(2, 1).C2S);
  EXPECT_EQ(b.S2C, Session(2, 1).S2C);
  EXPECT_EQ(b.NtpHost, "ntp2.example.org");
  EXPECT_EQ(b.NtpPort, 1002);
  EXPECT_EQ(b.KeKind, TAddressKind::Public);
  EXPECT_EQ(b.Cookies, Session(2, 1).Cookies);
}

TEST(NtsCookies, ALineThatDoesNotReadWholeIsDropped) {
  TNtsCookieJar jar;
  jar.Put("k", Session(1, 2));
  const std::string good = NtsCookiesText(jar);
  const std::string line = good.substr(good.find('\n') + 1);
  const std::string fields[] = {
      line.substr(0, line.rfind(' ')) + " 0g\n",    // a cookie not in hexadecimal
      line.substr(0, line.find(' ')) + " 00 00\n",  // too few fields
  };
  for (const std::string& bad : fields) {
    TNtsCookieJar read;
    ReadNtsCookiesText(std::string("orvale-nts-cookies 1\n") + bad + line, read);
    EXPECT_EQ(read.Sessions().size(), 1u) << bad;
  }
  // Another form of file: nothing.
  TNtsCookieJar read;
  ReadNtsCookiesText("orvale-nts-cookies 2\n" + line, read);
  EXPECT_TRUE(read.Sessions().empty());
  // A kind of address that is no place to ask, or a port 0.
  std::string bent = line;
  bent.replace(bent.find(" 1001 4 "), 8, " 1001 0 ");
  ReadNtsCookiesText("orvale-nts-cookies 1\n" + bent, read);
  EXPECT_TRUE(read.Sessions().empty());
}

TEST(NtsCookies, TheFileIsTheOwnersAlone) {
  TScratchDir dir;
  TNtsCookieJar jar;
  jar.Put("k", Session(1, 2));
  // Even over a file that others could read.
  dir.Write(kNtsCookiesFileName, "old");
  ::chmod(dir.File(kNtsCookiesFileName).c_str(), 0644);
  ASSERT_TRUE(SaveNtsCookies(dir.File(kNtsCookiesFileName), jar));
  struct stat st {};
  ASSERT_EQ(::stat(dir.File(kNtsCookiesFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  TNtsCookieJar read;
  ASSERT_TRUE(LoadNtsCookies(dir.File(kNtsCookiesFileName), read));
  EXPECT_EQ(read.CookiesLeft("k"), 2u);
}

}  // namespace
