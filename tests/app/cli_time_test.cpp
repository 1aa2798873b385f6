// orvale time: the host panel's text for a good server, the precise reason
// for a bad one, one-line errors for bad arguments; in this process and as
// the real program, which must run without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "fixtures/scoped_time_zone.h"
#include "fixtures/time_server.h"
#include "support/cli_run.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TReply;
using fixtures::TScopedTimeZone;
using fixtures::TTimeServer;

using orvale_test::TRun;

// Runs the command inside the test process, so it sees the time zone a test has set; RunProgram
// below goes through a real child process instead.
TRun RunTime(const std::vector<std::string>& args) { return orvale_test::RunCli(RunTimeCommand, args); }

// The "(offset)" at the end of a printed line, or nothing.
std::optional<long long> OffsetOf(const std::string& line) {
  // The whole output must match, and "." does not match a line break, so a second line or a
  // missing final newline gives nothing. "x (-62)\n" yields -62.
  static const std::regex pattern(R"(^.+ \((-?[0-9]+)\)\n$)");
  std::smatch match;
  if (!std::regex_match(line, match, pattern)) return std::nullopt;
  return std::stoll(match[1]);
}

TEST(TimeCommand, PrintsTheServerTimeAndTheOffsetAsTheHostPanelShowsThem) {
  TScopedTimeZone zone("UTC0");
  // The count starts at 1900: 0xBC17C200 is 3155673600 s, or 36524 days. TDateTime counts from two
  // days earlier, hence 36526.0 below.
  TTimeServer server(TReply::Seconds(0xBC17C200u));  // 2000-01-01 00:00:00 UTC
  const std::string port = std::to_string(server.Port());
  // The command reads the PC clock somewhere between these two readings, so they bound the offset
  // it may print.
  const TDateTime before = Now();
  const TRun run = RunTime({"127.0.0.1", "--port", port});
  const TDateTime after = Now();
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, "");
  // Midnight: the date alone, then the offset.
  EXPECT_EQ(run.out.rfind(DateTimeToStr(36526.0) + " (", 0), 0u) << run.out;
  const auto offset = OffsetOf(run.out);
  ASSERT_TRUE(offset) << run.out;
  // The offset is server minus PC: the earlier reading gives the largest possible value, the later
  // one the smallest.
  EXPECT_LE(*offset, Round((36526.0L - before) * 86400));
  EXPECT_GE(*offset, Round((36526.0L - after) * 86400));
}

TEST(TimeCommand, OffsetIsServerMinusPcInLocalTime) {
  struct Case {
    const char* tz;
    std::int64_t ahead;  // seconds the server is ahead of the PC
  };
  // POSIX zone signs run backwards: "XXX-1" is an hour east of UTC, "EST5" five hours west.
  // Comparing UTC with local time would put the first case 3600 s out.
  const Case cases[] = {{"XXX-1", 0}, {"JST-9", 3}, {"EST5", -120}, {"UTC0", 86400}};
  for (const Case& c : cases) {
    TScopedTimeZone zone(c.tz);
    TTimeServer server(TReply::CurrentTime(c.ahead));
    // This is the "--port=" spelling; the other tests pass the number as a separate argument.
    const TRun run = RunTime({"127.0.0.1", "--port=" + std::to_string(server.Port()), "--timeout", "2"});
    ASSERT_EQ(run.status, kExitOk) << run.err;
    const auto offset = OffsetOf(run.out);
    ASSERT_TRUE(offset) << run.out;
    // The server sends whole seconds, the PC has milliseconds.
    EXPECT_LE(std::llabs(*offset - c.ahead), 1) << c.tz << ": " << run.out;
  }
}

TEST(TimeCommand, FailuresGiveThePreciseReason) {
  fixtures::TRefusingPort refused;
  TTimeServer short_reply(TReply::Bytes({0xBC, 0x17, 0xC2}));
  // Sends nothing yet keeps the connection open, so the wait ends by the timeout and not by an end
  // of data.
  TTimeServer silent(TReply::Bytes({}).HoldOpen());
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"127.0.0.1", "--port", std::to_string(refused.Port())}, "orvale: Error creating socket (10061)\n"},
      {{"", "--port", "37"}, "orvale: Couldn't resolve hostname \n"},
      {{"127.0.0.1", "--port", std::to_string(short_reply.Port())},
       "orvale: Wrong reply from host 127.0.0.1: 3 bytes instead of 4\n"},
      {{"127.0.0.1", "--port", std::to_string(silent.Port()), "--timeout", "0.3"},
       "orvale: Timed out after 0.3 s waiting for data from host 127.0.0.1\n"},
  };
  for (const Case& c : cases) {
    const TRun run = RunTime(c.args);
    EXPECT_EQ(run.status, kExitFailure) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST(TimeCommand, BadArgumentsGiveOneLineAndStatus2) {
  // 65536 is one past the largest port. "nan" compares false with any limit, so a test for "zero
  // or less" alone would let it through.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--port", "37"},
      {"host", "--port"},
      {"host", "--port", "0"},
      {"host", "--port", "65536"},
      {"host", "--port", "37x"},
      {"host", "--port", "-1"},
      {"host", "--port="},
      {"host", "--timeout", "0"},
      {"host", "--timeout", "-2"},
      {"host", "--timeout", "soon"},
      {"host", "--timeout", "nan"},
      {"host", "--timeout", "1e9"},
      {"host", "--timeout", "100000"},
      {"host", "other"},
      {"host", "--verbose"},
  };
  for (const auto& args : cases) {
    const TRun run = RunTime(args);
    std::string joined;
    for (const auto& a : args) joined += "[" + a + "]";
    EXPECT_EQ(run.status, kExitUsage) << joined;
    EXPECT_EQ(run.out, "") << joined;
    // Needed before the next check: for empty text, size() - 1 wraps round to npos, which is also
    // what find returns, and the two would compare equal.
    ASSERT_FALSE(run.err.empty()) << joined;
    // The first newline is also the last character, so there is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << joined << run.err;
  }
}

// The program beside the test programs' folder.
std::filesystem::path ProgramPath() {
  // The first parent_path drops the test program's name, the second its folder: /b/tests/t gives
  // /b/orvale.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "orvale";
}

// Runs the real program without any display; stdout and stderr apart.
TRun RunProgram(const std::vector<std::string>& args) {
  // Everything the child needs is made before the fork: the test's server
  // threads are running, and the child may only exec.
  const std::string program = ProgramPath();
  // These pointers borrow from program and args, which both outlive the exec.
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("time")};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
      continue;
    // Keeps the pointer into environ, since entry is a copy that dies with this pass.
    envp.push_back(*e);
  }
  envp.push_back(nullptr);
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {-1, "", "pipe"};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    execve(program.c_str(), argv.data(), envp.data());
    // Reached only when the exec fails. _exit skips the exit handlers and stream buffers copied
    // from the test process.
    _exit(127);
  }
  // While the parent holds a write end, read never reports the end of the data and drain would
  // hang.
  close(out_pipe[1]);
  close(err_pipe[1]);
  auto drain = [](int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    return text;
  };
  TRun run{};
  run.out = drain(out_pipe[0]);
  run.err = drain(err_pipe[0]);
  int status = 0;
  // Waiting comes after draining: a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit status and is given -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(TimeCommand, RunsAsTheRealProgramWithoutADisplay) {
  // Stops here with the path when the program has not been built, instead of failing later with
  // status 127.
  ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath();
  TTimeServer server(TReply::CurrentTime());
  const TRun run = RunProgram({"127.0.0.1", "--port", std::to_string(server.Port())});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  const auto offset = OffsetOf(run.out);
  ASSERT_TRUE(offset) << run.out;
  EXPECT_LE(std::llabs(*offset), 1) << run.out;

  // The failure path must also cross the process boundary: same text as in-process, on stderr
  // alone.
  fixtures::TRefusingPort refused;
  const TRun failed = RunProgram({"127.0.0.1", "--port", std::to_string(refused.Port())});
  EXPECT_EQ(failed.status, kExitFailure);
  EXPECT_EQ(failed.err, "orvale: Error creating socket (10061)\n");
  EXPECT_EQ(failed.out, "");
}

}  // namespace
