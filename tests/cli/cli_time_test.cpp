// orvale time: the host panel's text for a good server, the precise reason
// for a bad one, one-line errors for bad arguments; in this process and as
// the real program, which must run without a display.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "fixtures/fake_system_clock.h"
#include "fixtures/scoped_time_zone.h"
#include "fixtures/sntp_server.h"
#include "fixtures/time_server.h"
#include "net/sntp.h"
#include "platform/paths.h"
#include "platform/timezone.h"
#include "support/cli_run.h"
#include "support/program_run.h"

namespace {

using namespace std::chrono_literals;
using fixtures::TReply;
using fixtures::TScopedTimeZone;
using fixtures::TTimeServer;

using orvale_test::ProgramPath;
using orvale_test::RunProgram;
using orvale_test::TRun;

// The command against a fake PC clock; the servers below send times of
// 2000-01-01 (the count 0xBC17C200), so the build date given is 1990.
TFakeSystemClock g_clock;
int RunAgainstFakeClock(const std::vector<std::string>& args) {
  return RunTimeCommand(args, g_clock, EncodeDate(1990, 1, 1));
}
TRun RunTime(const std::vector<std::string>& args) { return orvale_test::RunCli(RunAgainstFakeClock, args); }

constexpr std::uint32_t kSecondsFrom1900To1970 = 2208988800u;
std::uint32_t ProtocolSeconds(TDateTime utc) {
  return static_cast<std::uint32_t>(DateTimeToUnixMs(utc) / 1000 + kSecondsFrom1900To1970);
}
TNtpTimestamp NtpAt(TDateTime utc) { return UnixNanosecondsToNtp(DateTimeToUnixMs(utc) * 1000000); }

TEST(TimeCommand, PrintsTheServerTimeAndTheOffsetAsTheHostPanelShowsThem) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  TScopedTimeZone zone("UTC0");
  TTimeServer server(TReply::Seconds(0xBC17C200u));  // 2000-01-01 00:00:00 UTC
  g_clock.SetNow(EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 57, 0));
  const TRun run = RunTime({"127.0.0.1", "--port", std::to_string(server.Port())});
  EXPECT_EQ(run.status, kExitOk);
  EXPECT_EQ(run.err, "");
  // Midnight: the date alone, then the offset.
  EXPECT_EQ(run.out, DateTimeToStr(36526.0) + " (3)\n");
}

TEST(TimeCommand, OffsetsRoundAsTheHostPanelRoundsThem) {
  // The server says 2024-03-10 12:00:05 local; the PC clock is off by a
  // fraction. Whole seconds from a Time Protocol server, halves to even;
  // milliseconds from an SNTP server.
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  const TDateTime server_time = EncodeDate(2024, 3, 10) + EncodeTime(12, 0, 5, 0);
  const struct {
    int pc_ms;  // the PC clock, milliseconds after 12:00:00
    const char* rfc868;
    const char* sntp;
  } rows[] = {
      {3500, "(2)", "(1.500)"},   {2500, "(2)", "(2.500)"},
      {1500, "(4)", "(3.500)"},   {4500, "(0)", "(0.500)"},
      {7500, "(-2)", "(-2.500)"}, {6500, "(-2)", "(-1.500)"},
      {5000, "(0)", "(0.000)"},   {4958, "(0)", "(0.042)"},
      {6250, "(-1)", "(-1.250)"}, {5000 - 86400000, "(86400)", "(86400.000)"},
  };
  for (const char* tz : {"UTC0", "XXX-1", "JST-9", "EST5"}) {
    TScopedTimeZone zone(tz);
    const TDateTime utc = server_time + TimeZoneBias() / 1440.0;
    TTimeServer time_server(TReply::Seconds(ProtocolSeconds(utc)));
    fixtures::TSntpServer sntp_server(fixtures::TSntpReply::At(NtpAt(utc), NtpAt(utc)));
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(tz) + " " + std::to_string(row.pc_ms));
      g_clock.SetNow(EncodeDate(2024, 3, 10) + EncodeTime(12, 0, 0, 0) + row.pc_ms / 86400000.0);
      const TRun rfc868 = RunTime({"127.0.0.1", "--port", std::to_string(time_server.Port())});
      EXPECT_EQ(rfc868.out, DateTimeToStr(server_time) + " " + row.rfc868 + "\n") << rfc868.err;
      // The fake clock stands still: the round trip is the server's own
      // (zero) time less nothing.
      const TRun sntp = RunTime({"ntp://127.0.0.1:" + std::to_string(sntp_server.Port())});
      EXPECT_EQ(sntp.out, DateTimeToStr(server_time) + " " + row.sntp + " delay 0.000 stratum 2\n") << sntp.err;
    }
  }
}

TEST(TimeCommand, FailuresGiveThePreciseReason) {
  fixtures::TRefusingPort refused;
  TTimeServer short_reply(TReply::Bytes({0xBC, 0x17, 0xC2}));
  TTimeServer silent(TReply::Bytes({}).HoldOpen());
  TTimeServer zeros(TReply::Seconds(0));
  TTimeServer wrap(TReply::Seconds(1));  // 2036-02-07 06:28:17
  // The fake clock stands still: the round trip is the server's own time.
  const TNtpTimestamp sent = NtpAt(EncodeDate(2026, 12, 22));
  fixtures::TSntpServer no_receive(fixtures::TSntpReply::At({0, 0}, sent));
  fixtures::TSntpServer early_receive(
      fixtures::TSntpReply::At(UnixNanosecondsToNtp(NtpToUnixNanoseconds(sent) - 4000000000000), sent));
  fixtures::TSntpServer kiss(fixtures::TSntpReply::Kiss("RATE"));
  fixtures::TSntpServer unsynchronised(fixtures::TSntpReply::Good().WithStratum(16));
  const std::string sntp = "ntp://127.0.0.1:";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"127.0.0.1", "--port", std::to_string(refused.Port())}, "orvale: Error creating socket (10061)\n"},
      {{"", "--port", "37"}, "orvale: Bad time server : no host\n"},
      {{"127.0.0.1", "--port", std::to_string(short_reply.Port())},
       "orvale: Wrong reply from host 127.0.0.1: 3 bytes instead of 4\n"},
      {{"127.0.0.1", "--port", std::to_string(silent.Port()), "--timeout", "0.3"},
       "orvale: Timed out after 0.3 s waiting for data from host 127.0.0.1\n"},
      {{sntp + std::to_string(kiss.Port())}, "orvale: Host 127.0.0.1 sent a kiss-o'-death (RATE)\n"},
      {{sntp + std::to_string(unsynchronised.Port())},
       "orvale: Wrong reply from host 127.0.0.1: not synchronised (stratum 16)\n"},
      {{sntp + std::to_string(no_receive.Port())}, "orvale: Wrong reply from host 127.0.0.1: no receive timestamp\n"},
      {{sntp + std::to_string(early_receive.Port())},
       "orvale: Wrong reply from host 127.0.0.1: negative round trip (-4000.000 s)\n"},
      {{"127.0.0.1", "--port", std::to_string(zeros.Port())},
       "orvale: No time from host 127.0.0.1: a count of 0 (its clock is not set)\n"},
      {{"ntp://127.0.0.1:0"}, "orvale: Bad time server ntp://127.0.0.1:0: the port must be from 1 to 65535\n"},
      {{"ntp://"}, "orvale: Bad time server ntp://: no host\n"},
  };
  for (const Case& c : cases) {
    const TRun run = RunTime(c.args);
    EXPECT_EQ(run.status, kExitFailure) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  // A time before the build date: 2036-02-07 from a count of 1 passes for
  // the program of 1990 here; from a program built later than that it fails.
  g_clock.SetNow(EncodeDate(2026, 12, 22));
  std::ostringstream out, err;
  auto* old_out = std::cout.rdbuf(out.rdbuf());
  auto* old_err = std::cerr.rdbuf(err.rdbuf());
  const int status =
      RunTimeCommand({"127.0.0.1", "--port", std::to_string(wrap.Port())}, g_clock, EncodeDate(2036, 3, 1));
  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);
  EXPECT_EQ(status, kExitFailure);
  EXPECT_EQ(err.str().rfind("orvale: The server's time ", 0), 0u) << err.str();
  EXPECT_NE(err.str().find(" is earlier than this program's build date "), std::string::npos) << err.str();
}

// A host is echoed in the error as typed, but nothing in it reaches the
// terminal as a control: neither from a failed get nor from a usage error.
TEST(TimeCommand, ControlBytesInAHostArePrintedEscaped) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"ntp://a\x1b[2Jb:123"}, "orvale: Bad time server ntp://a\\x1b[2Jb:123: letters, digits, - and . only\n"},
      {{"\x07\r\n"}, "orvale: Bad time server \\x07\\x0d\\x0a: letters, digits, - and . only\n"},
      {{"host", "--x\x08\x7f"},
       "orvale time: unknown option '--x\\x08\\x7f' (usage: orvale time "
       "HOST|ntp://HOST[:PORT]|nts://HOST[:PORT] [HOST...|--all [--config-dir DIR]] [--port N] [--timeout S] "
       "[--ca-file FILE] [--precise]"
#ifdef _WIN32
       " [--set]"
#endif
       ")\n"},
  };
  for (const auto& c : cases) {
    const TRun run = RunTime(c.args);
    EXPECT_EQ(run.status, c.args.size() == 1 ? kExitFailure : kExitUsage) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
  // Compared, each host's line goes to standard output: escaped too.
  const TRun compared = RunTime({"a\x07", "b\x07"});
  EXPECT_EQ(compared.out.substr(0, compared.out.find('\n')),
            "a\\x07: Bad time server a\\x07: letters, digits, - and . only");
}

TEST(TimeCommand, BadArgumentsGiveOneLineAndStatus2) {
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
      {"host", "--all"},
      {"host", "--verbose"},
      {"ntp://host:123", "--port", "124"},
      {"ntp://[::1]:123", "--port=124"},
  };
  for (const auto& args : cases) {
    const TRun run = RunTime(args);
    std::string joined;
    for (const auto& a : args) joined += "[" + a + "]";
    EXPECT_EQ(run.status, kExitUsage) << joined;
    EXPECT_EQ(run.out, "") << joined;
    ASSERT_FALSE(run.err.empty()) << joined;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << joined << run.err;
  }
}

// The "(offset)" at the end of a printed line, or nothing.
std::optional<long long> OffsetOf(const std::string& line) {
  static const std::regex pattern(R"(^.+ \((-?[0-9]+)\)\n$)");
  std::smatch match;
  if (!std::regex_match(line, match, pattern)) return std::nullopt;
  return std::stoll(match[1]);
}

TEST(TimeCommand, RunsAsTheRealProgramWithoutADisplay) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath();
  TTimeServer server(TReply::CurrentTime());
  const TRun run = RunProgram({"127.0.0.1", "--port", std::to_string(server.Port())});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  const auto offset = OffsetOf(run.out);
  ASSERT_TRUE(offset) << run.out;
  EXPECT_LE(std::llabs(*offset), 1) << run.out;

  // An SNTP server: the offset to the millisecond, the delay, the stratum.
  fixtures::TSntpServer sntp(fixtures::TSntpReply::Good(-1250000000).WithStratum(8));
  const TRun measured = RunProgram({"ntp://127.0.0.1:" + std::to_string(sntp.Port())});
  EXPECT_EQ(measured.status, kExitOk) << measured.err;
  static const std::regex line(R"(^.+ \((-?[0-9]+\.[0-9]{3})\) delay (-?[0-9]+\.[0-9]{3}) stratum 8\n$)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(measured.out, match, line)) << measured.out;
  EXPECT_NEAR(std::stod(match[1]), -1.25, 0.02) << measured.out;
  EXPECT_NEAR(std::stod(match[2]), 0, 0.02) << measured.out;

  fixtures::TRefusingPort refused;
  const TRun failed = RunProgram({"127.0.0.1", "--port", std::to_string(refused.Port())});
  EXPECT_EQ(failed.status, kExitFailure);
  EXPECT_EQ(failed.err, "orvale: Error creating socket (10061)\n");
  EXPECT_EQ(failed.out, "");
}

}  // namespace
