// orvale time nts:// as the real program (OpenSSL loaded and set up as the
// program does it, not as a test process that made its own server first):
// authenticated, the second run with the first run's cookies and no new key
// exchange, the cookies where they belong, and the system's trusted
// certificates, which do not know the test's authority.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <string>
#include <vector>

#include "fixtures/environment.h"
#include "fixtures/nts_certs.h"
#include "fixtures/nts_server.h"
#include "fixtures/scratch_dir.h"
#include "support/program_run.h"
#include "timekeeping/ntscookies.h"

namespace {

using orvale_test::RunProgram;
using orvale_test::TRun;

TEST(TimeCommandNtsProgram, TheSecondRunAsksWithTheFirstRunsCookies) {
  TScratchDir dir, place;
  const fixtures::TTestCertificates certs(dir);
  fixtures::TNtsServer server(fixtures::TNtsScript::With(certs.Localhost()));
  const std::string host = "nts://localhost:" + std::to_string(server.KePort());
#ifndef _WIN32
  // A private runtime directory of the test's own.
  const std::string runtime = dir.Path() + "runtime";
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  const fixtures::TScopedEnv env("XDG_RUNTIME_DIR", runtime.c_str());
#endif
  const std::vector<std::string> args = {host,        "--ca-file", certs.CaFile(), "--config-dir", place.Path(),
                                         "--timeout", "5"};
  for (int run = 0; run < 2; ++run) {
    const TRun result = RunProgram(args);
    EXPECT_EQ(result.status, 0) << run << result.err;
    EXPECT_EQ(result.err, "") << run;
    EXPECT_TRUE(result.out.ends_with(" stratum 2 authenticated\n")) << run << result.out;
  }
  EXPECT_EQ(server.KeyExchanges(), 1);
  EXPECT_EQ(server.TimeRequests(), 2);
  EXPECT_EQ(server.BadRequests(), 0);
#ifdef _WIN32
  EXPECT_EQ(place.List(), std::vector<std::string>{kNtsCookiesFileName});
#else
  // In memory, the user's alone; nothing of them in the settings place.
  struct stat st {};
  ASSERT_EQ(::stat(NtsCookiesPath(place.Path(), runtime).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(place.List().empty());
#endif

  const TRun refused = RunProgram({host, "--timeout", "5"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "orvale: Key exchange with host localhost failed: the certificate: self-signed certificate in certificate "
            "chain\n");
  EXPECT_EQ(server.TimeRequests(), 2);
}

}  // namespace
