// orvale time --set --report-pipe: what Set Time as administrator runs
// elevated tells the window that asked, through the report pipe, what the
// console shows. The tests run with ORVALE_CLOCK=readonly, so the set is
// refused: nothing is ever set here.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "cli/cli.h"
#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "platform/reportpipe.h"
#include "support/cli_run.h"
#include "timekeeping/setreport.h"

namespace {

using orvale_test::RunCli;

// Nanoseconds in a second, the unit of the server's shift and of OffsetNs.
constexpr std::int64_t kSecond = 1'000'000'000;

// One run seen from both ends: what the console got and what came through the pipe. The report
// stays empty if nothing could be taken or the text did not parse.
struct TReported {
  orvale_test::TRun run;
  std::optional<TSetReport> report;
};

TReported RunReported(std::vector<std::string> args) {
  TReportPipe pipe;
  EXPECT_EQ(pipe.Error(), "");
  // Put in front because the callers' arguments may hold "--", after which these would be
  // operands: {"--", HOST} becomes --set --report-pipe TOKEN -- HOST.
  args.insert(args.begin(), {"--set", "--report-pipe", pipe.Token()});
  // The command runs to its end before the pipe is read, so the report has to wait in the pipe
  // until then.
  TReported reported{RunCli(RunTimeCommand, args), {}};
  // The command ran here: this process wrote the report.
  if (const auto text = pipe.Take(GetCurrentProcessId(), kMaxSetReportBytes)) reported.report = ParseSetReport(*text);
  return reported;
}

TEST(TimeCommandReport, TheOutcomeGoesBackWithTheReasonAndTheOffsetOfThisVeryGet) {
  // Checked before any run, since --set would otherwise act on the real clock. Only the exact word
  // "readonly" will do.
  const char* choice = std::getenv("ORVALE_CLOCK");
  ASSERT_TRUE(choice && std::string(choice) == "readonly") << "the tests must not set this machine's clock";
  // The server is 3 s ahead, so the report must hold about 3e9 ns; the tolerance of 1e8 below is a
  // tenth of a second.
  fixtures::TSntpServer ahead(fixtures::TSntpReply::Good(3 * kSecond));
  const auto refused = RunReported({"--", "ntp://127.0.0.1:" + std::to_string(ahead.Port())});
  // The set fails after the time was fetched, so standard output still has the server's line and
  // the report still has the offset.
  EXPECT_EQ(refused.run.status, kExitFailure);
  EXPECT_NE(refused.run.out.find(" stratum 2"), std::string::npos) << refused.run.out;
  ASSERT_TRUE(refused.report) << refused.run.err;
  EXPECT_EQ(refused.report->Outcome, TSetReport::TOutcome::NotSet);
  EXPECT_EQ(refused.report->Reason, "Setting the clock is switched off (ORVALE_CLOCK=readonly).");
  // Measured on loopback: well within a tenth of a second.
  EXPECT_NEAR(static_cast<double>(refused.report->OffsetNs), 3e9, 1e8);
  // The same sentence as the report's Reason, which lacks the "orvale: " and the newline added
  // here.
  EXPECT_EQ(refused.run.err, "orvale: Setting the clock is switched off (ORVALE_CLOCK=readonly).\n");

  // Nothing listens on this port, so the get fails before any set is tried: NotFetched, not
  // NotSet. 10061 is the Winsock code for a refused connection.
  fixtures::TRefusingPort closed;
  const auto unfetched = RunReported({"--timeout", "5", "--port", std::to_string(closed.Port()), "--", "127.0.0.1"});
  EXPECT_EQ(unfetched.run.status, kExitFailure);
  ASSERT_TRUE(unfetched.report) << unfetched.run.err;
  EXPECT_EQ(unfetched.report->Outcome, TSetReport::TOutcome::NotFetched);
  EXPECT_NE(unfetched.report->Reason.find("(10061)"), std::string::npos) << unfetched.report->Reason;
  EXPECT_EQ(unfetched.run.err, "orvale: " + unfetched.report->Reason + "\n");
}

TEST(TimeCommandReport, AClockChoiceOfNoMeaningIsReportedAndSetsNothing) {
  // Restored whatever happens below.
  struct TChoice {
    // The hyphen makes it a word the command does not know. It is set in this process because the
    // command runs here too.
    TChoice() { _putenv_s("ORVALE_CLOCK", "read-only"); }
    // Puts back the exact word that the first test asserts, also when an ASSERT below returns
    // early.
    ~TChoice() { _putenv_s("ORVALE_CLOCK", "readonly"); }
  } choice;
  // No server is started: the choice is refused as a usage error before a time is fetched, and the
  // report still reaches the window.
  const auto run = RunReported({"--", "127.0.0.1"});
  EXPECT_EQ(run.run.status, kExitUsage);
  ASSERT_TRUE(run.report);
  EXPECT_EQ(run.report->Outcome, TSetReport::TOutcome::NotFetched);
  EXPECT_EQ(run.report->Reason, "orvale: ORVALE_CLOCK may be \"readonly\" or empty, not \"read-only\"");
}

TEST(TimeCommandReport, APipeGoesWithSetAndOnlyByItsToken) {
  // These go through RunCli, as RunReported would add --set and a valid token itself. The first
  // row has a well-formed token and lacks only --set; the others give a path where the token
  // belongs.
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"127.0.0.1", "--report-pipe", "0123456789abcdef0123456789abcdef"}, "--report-pipe goes with --set"},
      {{"127.0.0.1", "--set", "--report-pipe", "\\\\.\\pipe\\other"}, "--report-pipe needs the token of a report pipe"},
      {{"127.0.0.1", "--set", "--report-pipe", "C:\\Windows\\win.ini"},
       "--report-pipe needs the token of a report pipe"},
  };
  for (const auto& c : cases) {
    const auto run = RunCli(RunTimeCommand, c.args);
    EXPECT_EQ(run.status, kExitUsage);
    // Only this part of the message is matched, as more text may stand around it.
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
