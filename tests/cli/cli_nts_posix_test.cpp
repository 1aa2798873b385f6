// orvale time nts://: against chronyd's own NTS server on the loopback,
// the host panel's line marked authenticated, and the precise reason when
// the server cannot be trusted.
#include <gtest/gtest.h>

#include "cli/cli.h"
#include "fixtures/chrony_server.h"
#include "fixtures/environment.h"
#include "fixtures/nts_certs.h"
#include "fixtures/nts_server.h"
#include "fixtures/scratch_dir.h"
#include "support/cli_run.h"
#include "timekeeping/ntscookies.h"
#include "timekeeping/timesource.h"

namespace {

using fixtures::TChronyServer;
using orvale_test::RunCli;
using orvale_test::TRun;

int RunWithTheRealClock(const std::vector<std::string>& args) { return RunTimeCommand(args); }

TEST(TimeCommandNts, AuthenticatedAgainstChronyd) {
  TChronyServer chrony(TChronyServer::TMode::Nts);
  if (!chrony.Available()) GTEST_SKIP() << chrony.Why();
  const std::string host = "nts://localhost:" + std::to_string(chrony.NtsPort());
  const TRun run = RunCli(RunWithTheRealClock, {host, "--ca-file", chrony.CaFile(), "--timeout", "5"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find(") delay 0.0"), std::string::npos) << run.out;
  EXPECT_TRUE(run.out.ends_with(" stratum 8 authenticated\n")) << run.out;

  // The system's trusted certificates do not know the test's authority.
  const TRun refused = RunCli(RunWithTheRealClock, {host, "--timeout", "5"});
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "orvale: Key exchange with host localhost failed: the certificate: self-signed certificate in certificate "
            "chain\n");

  // Compared beside the same server over plain NTP: both answer, both agree.
  const TRun compared = RunCli(RunWithTheRealClock, {host, "ntp://127.0.0.1:" + std::to_string(chrony.Port()),
                                                     "--ca-file", chrony.CaFile(), "--timeout", "5"});
  EXPECT_EQ(compared.status, kExitOk) << compared.out << compared.err;
  EXPECT_NE(compared.out.find(host + ": "), std::string::npos) << compared.out;
  EXPECT_NE(compared.out.find("stratum 8 authenticated\n"), std::string::npos) << compared.out;
  EXPECT_NE(compared.out.find("2 of 2 servers agree"), std::string::npos) << compared.out;
}

// Without a private runtime directory the cookies are kept in the settings
// place (tests/cli/cli_nts_test.cpp runs the program with one).
TEST(TimeCommandNts, ASecondRunUsesTheFirstRunsCookies) {
  const fixtures::TScopedEnv no_runtime_directory("XDG_RUNTIME_DIR", nullptr);
  TScratchDir dir;
  TScratchDir place;
  const fixtures::TTestCertificates certs(dir);
  fixtures::TNtsServer server(fixtures::TNtsScript::With(certs.Localhost()));
  const std::vector<std::string> args = {"nts://localhost:" + std::to_string(server.KePort()),
                                         "--ca-file",
                                         certs.CaFile(),
                                         "--config-dir",
                                         place.Path(),
                                         "--timeout",
                                         "2"};
  for (int run = 0; run < 2; ++run) {
    RunNts().Jar().Restore({});  // as a new process starts
    const auto result = RunCli(RunWithTheRealClock, args);
    EXPECT_EQ(result.status, kExitOk) << run << result.err;
    EXPECT_TRUE(result.out.ends_with(" authenticated\n")) << result.out;
  }
  EXPECT_EQ(server.KeyExchanges(), 1);
  EXPECT_EQ(server.TimeRequests(), 2);
  EXPECT_EQ(place.List(), std::vector<std::string>{kNtsCookiesFileName});
  RunNts().Jar().Restore({});
  RunNts().SetCaFile({});
}

}  // namespace
