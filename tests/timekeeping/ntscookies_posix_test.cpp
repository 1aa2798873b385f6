// The nts:// servers' keys and cookies kept across runs: the file's text
// both ways, what a bent file gives, the owner-only file, and where it is
// kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/environment.h"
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

// Where they are kept: the runtime directory where there is one, a file
// per settings place, else the place itself.
TEST(NtsCookies, ARuntimeDirectoryHoldsAFilePerPlace) {
  TScratchDir a, b;
  const std::string in_a = NtsCookiesPath(a.Path(), "/run/user/1000");
  EXPECT_TRUE(in_a.starts_with("/run/user/1000/orvale-NtsCookies-")) << in_a;
  EXPECT_TRUE(in_a.ends_with(".txt")) << in_a;
  EXPECT_EQ(in_a.size(), std::string("/run/user/1000/orvale-NtsCookies-.txt").size() + 16);
  EXPECT_NE(NtsCookiesPath(b.Path(), "/run/user/1000"), in_a);
  // The same place however it is written.
  EXPECT_EQ(NtsCookiesPath(a.Path() + "./", "/run/user/1000"), in_a);
  EXPECT_EQ(NtsCookiesPath(a.Path(), ""), a.File(kNtsCookiesFileName));
}

TEST(NtsCookies, TheRuntimeDirectoryIsOnlyAPrivateOne) {
  TScratchDir dir;
  const std::string runtime = dir.Path() + "runtime";
  const fixtures::TScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
  EXPECT_EQ(PrivateRuntimeDirectory(), "");  // missing
  ASSERT_EQ(::mkdir(runtime.c_str(), 0755), 0);
  EXPECT_EQ(PrivateRuntimeDirectory(), "");  // open to others
  ::chmod(runtime.c_str(), 0700);
  EXPECT_EQ(PrivateRuntimeDirectory(), runtime);
  const std::string link = dir.Path() + "link";
  ASSERT_EQ(::symlink(runtime.c_str(), link.c_str()), 0);
  const fixtures::TScopedEnv through_link("XDG_RUNTIME_DIR", link.c_str());
  EXPECT_EQ(PrivateRuntimeDirectory(), "");
  const fixtures::TScopedEnv relative("XDG_RUNTIME_DIR", "runtime");
  EXPECT_EQ(PrivateRuntimeDirectory(), "");
}

class NtsCookiesKept : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(::mkdir(runtime_.c_str(), 0700), 0); }

  // A run: what it finds, then one more session kept at its end.
  std::size_t Run(bool may_write, const std::string& runtime, std::uint8_t seed) {
    TNtsCookieJar jar;
    const TKeptNtsCookies kept(place_.Path(), may_write, jar, runtime);
    const std::size_t found = jar.Sessions().size();
    jar.Put("k" + std::to_string(seed), Session(seed, 2));
    return found;
  }

  TScratchDir place_, scratch_;
  std::string runtime_ = scratch_.Path() + "runtime";
};

TEST_F(NtsCookiesKept, InTheRuntimeDirectoryNoCopyStaysInThePlace) {
  // An earlier run without a runtime directory kept them in the place.
  EXPECT_EQ(Run(true, "", 1), 0u);
  EXPECT_EQ(place_.List(), std::vector<std::string>{kNtsCookiesFileName});
  // The first run with one finds them there and moves them.
  EXPECT_EQ(Run(true, runtime_, 2), 1u);
  EXPECT_TRUE(place_.List().empty());
  const std::string file = NtsCookiesPath(place_.Path(), runtime_);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(Run(true, runtime_, 3), 2u);
  // A place that may not be written: the runtime directory is the user's
  // own all the same, and nothing of the place is touched.
  place_.Write(kNtsCookiesFileName, "orvale-nts-cookies 1\n");
  EXPECT_EQ(Run(false, runtime_, 4), 3u);
  EXPECT_EQ(Run(false, runtime_, 5), 4u);
  EXPECT_EQ(place_.Read(kNtsCookiesFileName), "orvale-nts-cookies 1\n");
  // Without a runtime directory, such a place keeps nothing.
  EXPECT_EQ(Run(false, "", 6), 0u);
  EXPECT_EQ(place_.Read(kNtsCookiesFileName), "orvale-nts-cookies 1\n");
}

TEST_F(NtsCookiesKept, APlaceFileThatIsALinkOrAnotherUsersStays) {
  TScratchDir elsewhere;
  elsewhere.Write("target", "orvale-nts-cookies 1\n");
  ASSERT_EQ(::symlink(elsewhere.File("target").c_str(), place_.File(kNtsCookiesFileName).c_str()), 0);
  Run(true, runtime_, 1);
  struct stat st {};
  EXPECT_EQ(::lstat(place_.File(kNtsCookiesFileName).c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(elsewhere.Read("target"), "orvale-nts-cookies 1\n");
  if (::geteuid() != 0) return;  // only root can give a file away
  ::unlink(place_.File(kNtsCookiesFileName).c_str());
  place_.Write(kNtsCookiesFileName, "orvale-nts-cookies 1\n");
  ASSERT_EQ(::chown(place_.File(kNtsCookiesFileName).c_str(), 65534, 65534), 0);
  Run(true, runtime_, 2);
  EXPECT_EQ(place_.Read(kNtsCookiesFileName), "orvale-nts-cookies 1\n");
}
