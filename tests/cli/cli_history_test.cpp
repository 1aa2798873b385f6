// orvale history: the records as lines, then the drift.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli.h"
#include "fixtures/scratch_dir.h"
#include "support/cli_run.h"
#include "support/history_records.h"
#include "timekeeping/history.h"

namespace {

using orvale_test::Check;
using orvale_test::k2027;
using orvale_test::kHourMs;

TEST(History, TheCommandPrintsTheRecordsAndTheDrift) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  THistoryRecord failed = Check(k2027 + 3 * kHourMs, 0);
  failed.OffsetNs.reset();
  failed.DelayNs.reset();
  failed.Outcome = "no answer";
  for (const THistoryRecord& r : {Check(k2027, 1'000'000), Check(k2027 + kHourMs, 1'000'000), failed,
                                  Check(k2027 + 2 * kHourMs, 1'000'000, true)})
    ASSERT_TRUE(AppendHistory(path, r));
  const auto run = orvale_test::RunCli(RunHistoryCommand, {"--config-dir", dir.Path()});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.out,
            "2027-01-01T00:00:00.000Z check Pool (ntp://pool.example): 0.001 s delay 0.018 s\n"
            "2027-01-01T01:00:00.000Z check Pool (ntp://pool.example): 0.001 s delay 0.018 s\n"
            "2027-01-01T03:00:00.000Z check Pool (ntp://pool.example): no answer\n"
            "2027-01-01T02:00:00.000Z set Pool (ntp://pool.example): 0.001 s delay 0.018 s, clock set\n"
            "not enough checks yet\n");
  TScratchDir empty;
  EXPECT_EQ(orvale_test::RunCli(RunHistoryCommand, {"--config-dir", empty.Path()}).out, "not enough checks yet\n");
}

}  // namespace
