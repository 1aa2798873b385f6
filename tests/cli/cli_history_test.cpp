// orvale history: the records as lines, then the drift.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#endif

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
            "not enough checks yet: 3 more are needed\n");
  TScratchDir empty;
  EXPECT_EQ(orvale_test::RunCli(RunHistoryCommand, {"--config-dir", empty.Path()}).out,
            "not enough checks yet: 3 more are needed\n");
}

// The file's fields are anybody's text: a control byte in a server's name
// reaches no terminal, as it never does from orvale time.
TEST(History, TheCommandPrintsControlBytesEscaped) {
  TScratchDir dir;
  THistoryRecord r = Check(k2027, 1'000'000);
  r.Server = "\x1b]0;owned\x07\x1b[31mred";
  r.Outcome = "no answer\x1b[2J";
  r.OffsetNs.reset();
  ASSERT_TRUE(AppendHistory(dir.File(kHistoryFileName), r));
  const auto run = orvale_test::RunCli(RunHistoryCommand, {"--config-dir", dir.Path()});
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x07'), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\\x1b]0;owned\\x07\\x1b[31mred"), std::string::npos) << run.out;
}

#ifndef _WIN32
// The real program on a file of 32 MiB of empty lines: read a piece at a
// time, it holds next to nothing of it (each line was once a string of its
// own: 2 GB for 64 MiB).
TEST(History, TheCommandReadsAHugeFileInLittleMemory) {
  TScratchDir dir;
  {
    std::ofstream file(dir.File(kHistoryFileName), std::ios::binary);
    const std::string empty(1u << 20, '\n');
    for (int i = 0; i < 32; ++i) file << empty;
    file << HistoryLine(Check(k2027, 1'000'000)) << "\r\n";
  }
  const std::string program =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "orvale").string();
  const std::string& folder = dir.Path();
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("history"),
                          const_cast<char*>("--config-dir"), const_cast<char*>(folder.c_str()), nullptr};
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kExitOk);
  EXPECT_LT(usage.ru_maxrss, 50 * 1024) << "peak " << usage.ru_maxrss << " kB";
}
#endif

}  // namespace
