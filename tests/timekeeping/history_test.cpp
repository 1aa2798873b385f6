// The clock's history: the file's records, its bound, what a kill or a bad
// line leaves, the drift since the last set, and what the get-and-set
// workflow records.
#include "timekeeping/history.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/fake_system_clock.h"
#include "fixtures/scoped_format_settings.h"
#include "fixtures/scratch_dir.h"
#include "support/history_records.h"
#include "timekeeping/getset.h"

namespace {

using orvale_test::Check;
using orvale_test::k2020;
using orvale_test::k2027;
using orvale_test::kHourMs;

TEST(History, ARecordIsOneCsvLineAndComesBackWhole) {
  THistoryRecord r = Check(k2027 + 123, -1'250'000'600);
  r.Server = "Work, \"new\"";
  EXPECT_EQ(HistoryLine(r),
            "2027-01-01T00:00:00.123Z,check,\"Work, \"\"new\"\"\",ntp://pool.example,sntp,-1.250001,0.018000,ok,no");
  const auto back = ParseHistoryLine(HistoryLine(r));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->UnixMs, r.UnixMs);
  EXPECT_EQ(back->Server, r.Server);
  EXPECT_EQ(back->OffsetNs, -1'250'001'000);
  EXPECT_EQ(back->DelayNs, 18'000'000);
  THistoryRecord failed;
  failed.UnixMs = k2027;
  failed.Outcome = "no answer";
  failed.Server = "Lab";
  const auto none = ParseHistoryLine(HistoryLine(failed));
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->OffsetNs);
  EXPECT_EQ(none->Outcome, "no answer");
}

TEST(History, CorruptAndForeignLinesAreSkipped) {
  const std::string good = HistoryLine(Check(k2027, 42'000'000));
  for (const char* bad : {
           "",
           "time,event,server,host,protocol,offset_s,delay_s,outcome,clock_set",
           "2027-01-01T00:00:00.000Z,check,Pool,h,sntp,0.1,0.1,ok",           // a field short
           "2027-01-01T00:00:00.000Z,check,Pool,h,sntp,0.1,0.1,ok,no,extra",  // one too many
           "2027-13-01T00:00:00.000Z,check,Pool,h,sntp,0.1,0.1,ok,no",        // no 13th month
           "2027-01-01 00:00:00,check,Pool,h,sntp,0.1,0.1,ok,no",             // another time form
           "2027-01-01T00:00:00.000Z,reboot,Pool,h,sntp,0.1,0.1,ok,no",       // no such event
           "2027-01-01T00:00:00.000Z,check,Pool,h,sntp,0.1x,0.1,ok,no",       // no number
           "2027-01-01T00:00:00.000Z,check,Pool,h,sntp,1e3,0.1,ok,no",
           "2027-01-01T00:00:00.000Z,check,Pool,h,sntp,,0.1,ok,no",  // ok without an offset
           "2027-01-01T00:00:00.000Z,check,Pool,h,sntp,0.1,0.1,ok,maybe",
           "2027-01-01T00:00:00.000Z,check,\"Pool,h,sntp,0.1,0.1,ok,no",  // an open quote
           "\xff\xfe garbage",
       }) {
    EXPECT_FALSE(ParseHistoryLine(bad)) << bad;
    const auto records = ParseHistory(std::string(kHistoryHeader) + "\r\n" + bad + "\r\n" + good + "\n");
    ASSERT_EQ(records.size(), 1u) << bad;
    EXPECT_EQ(records[0].OffsetNs, 42'000'000);
  }
}

// The file is bounded by records and by size, and keeps the newest: lines
// it cannot read count against the size only, a file made larger than the
// bounds by anyone is brought back within them, and every record is
// written.
TEST(History, TheFileKeepsTheNewestRecordsByCountAndBySize) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  // Long server names: the size bounds the file long before the count.
  THistoryRecord wide = Check(k2027, 1'000'000);
  wide.Server = std::string(200'000, 'n');
  for (int i = 0; i < 40; ++i) {
    wide.UnixMs = k2027 + std::int64_t{i} * 1000;
    ASSERT_TRUE(AppendHistory(path, wide)) << i;
  }
  std::string text = dir.Read(kHistoryFileName);
  EXPECT_LE(text.size(), kHistorySizeLimit);
  std::vector<THistoryRecord> records = ReadHistory(path);
  ASSERT_GT(records.size(), 10u);
  EXPECT_EQ(records.back().UnixMs, k2027 + 39'000);  // the newest, always
  EXPECT_EQ(records.front().UnixMs, records.back().UnixMs - std::int64_t(records.size() - 1) * 1000);

  // Lines of no record between the records do not take their places.
  text = std::string(kHistoryHeader) + "\r\n";
  for (std::size_t i = 0; i < kHistoryLimit; ++i)
    text += "not a record\r\n" + HistoryLine(Check(k2027 + std::int64_t(i) * 1000, 0)) + "\r\n\r\n";
  dir.Write(kHistoryFileName, text);
  ASSERT_TRUE(AppendHistory(path, Check(k2027 + kHourMs * 100, 7000)));
  records = ReadHistory(path);
  ASSERT_EQ(records.size(), kHistoryLimit);
  EXPECT_EQ(records.front().UnixMs, k2027 + 1000);
  EXPECT_EQ(dir.Read(kHistoryFileName).find("\r\n\r\n"), std::string::npos);  // empty lines go

  // Any file, however large, is brought back within the bounds.
  {
    std::ofstream big(path, std::ios::binary | std::ios::trunc);
    big << kHistoryHeader << "\r\n";
    const std::string old_line = HistoryLine(Check(k2020, 0)) + "\r\n";
    for (std::size_t written = 0; written < kHistorySizeLimit * 3; written += old_line.size()) big << old_line;
  }
  ASSERT_TRUE(AppendHistory(path, Check(k2027, 5000)));
  EXPECT_LE(dir.Read(kHistoryFileName).size(), kHistorySizeLimit);
  records = ReadHistory(path);
  EXPECT_EQ(records.size(), kHistoryLimit);
  EXPECT_EQ(records.back().OffsetNs, 5000);
}

#ifndef _WIN32
// A file larger than what is read (not one this program wrote) is read from
// its end: the newest records, and the scan says the older were skipped.
TEST(History, AFileTooLargeToReadIsReadFromItsEnd) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  {
    std::ofstream file(path, std::ios::binary);
    file << kHistoryHeader << "\r\n" << HistoryLine(Check(k2020, 1)) << "\r\n";
  }
  // A hole of the read limit's size (no disk taken), then the newest.
  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(kHistoryReadLimit)), 0);
  {
    std::ofstream file(path, std::ios::binary | std::ios::app);
    file << "\r\n";
    for (int i = 0; i < 3; ++i) file << HistoryLine(Check(k2027 + i * kHourMs, 2000)) << "\r\n";
  }
  std::vector<std::int64_t> times;
  const THistoryScan scan = ScanHistory(path, [&times](const THistoryRecord& r) { times.push_back(r.UnixMs); });
  EXPECT_TRUE(scan.Opened);
  EXPECT_TRUE(scan.OlderSkipped);
  EXPECT_EQ(times, (std::vector<std::int64_t>{k2027, k2027 + kHourMs, k2027 + 2 * kHourMs}));
  // The next record trims it to the bounds, the newest kept.
  ASSERT_TRUE(AppendHistory(path, Check(k2027 + 3 * kHourMs, 3000)));
  EXPECT_LT(dir.Read(kHistoryFileName).size(), 4096u);
  EXPECT_EQ(ReadHistory(path).size(), 4u);
  EXPECT_FALSE(ScanHistory(path, [](const THistoryRecord&) {}).OlderSkipped);
}
#endif

// Lines end with CR LF, LF or CR, also where a piece of the read ends; a line
// longer than any record is passed over, the next one read.
TEST(History, EveryLineBreakAndAnOverlongLineAreRead) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  std::string text = std::string(kHistoryHeader) + "\r";
  std::vector<std::int64_t> expected;
  std::int64_t t = k2027;
  const char* breaks[] = {"\r\n", "\n", "\r"};
  // Enough records to cross the read's pieces at every sort of place.
  for (int i = 0; i < 20000; ++i, t += 1000) {
    text += HistoryLine(Check(t, i));
    text += breaks[i % 3];
    expected.push_back(t);
    if (i == 7000) text += std::string(kHistoryLineLimit + 10, 'x') + "\n";
  }
  text += HistoryLine(Check(t, 1));  // the last line without a break
  expected.push_back(t);
  dir.Write(kHistoryFileName, text);
  std::vector<std::int64_t> times;
  ScanHistory(path, [&times](const THistoryRecord& r) { times.push_back(r.UnixMs); });
  EXPECT_EQ(times, expected);
}

TEST(History, TheFileKeepsItsHeaderAndTheLastRecordsOnly) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  std::string text = std::string(kHistoryHeader) + "\r\na foreign line\r\n";
  for (std::size_t i = 0; i < kHistoryLimit; ++i)
    text += HistoryLine(Check(k2027 + std::int64_t(i) * 1000, 0)) + "\r\n";
  dir.Write(kHistoryFileName, text);
  ASSERT_TRUE(AppendHistory(path, Check(k2027 + kHourMs * 100, 7000)));
  const std::string after = dir.Read(kHistoryFileName);
  EXPECT_EQ(after.rfind(std::string(kHistoryHeader) + "\r\n", 0), 0u);
  EXPECT_EQ(after.find("a foreign line"), std::string::npos);
  const auto records = ReadHistory(path);
  ASSERT_EQ(records.size(), kHistoryLimit);
  EXPECT_EQ(records.front().UnixMs, k2027 + 1000);  // the oldest went
  EXPECT_EQ(records.back().OffsetNs, 7000);

  TScratchDir fresh;
  ASSERT_TRUE(AppendHistory(fresh.File(kHistoryFileName), Check(k2027, 1000)));
  EXPECT_EQ(fresh.Read(kHistoryFileName),
            std::string(kHistoryHeader) + "\r\n" + HistoryLine(Check(k2027, 1000)) + "\r\n");
}

#ifndef _WIN32
TEST(History, AKilledWriteLeavesWholeRecordsOnly) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) AppendHistory(path, Check(k2027 + i, std::int64_t{i} * 1000));
    }
    usleep(static_cast<useconds_t>(2000 + round * 700));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!std::filesystem::exists(path)) continue;  // killed before the first write
    const std::string text = dir.Read(kHistoryFileName);
    ASSERT_EQ(text.rfind(std::string(kHistoryHeader) + "\r\n", 0), 0u);
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n");
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(ParseHistory(text).size(), lines - 1);
  }
}
#endif

TEST(History, TheDriftIsTheSlopeSinceTheLastSet) {
  // Before the set, a clock that lost 50 ppm; after it, one that gains 15.05
  // ppm (1.3 s a day), checked every 2 hours for a day, with a little noise.
  std::vector<THistoryRecord> records;
  records.reserve(20);
  for (int i = 0; i < 5; ++i) records.push_back(Check(k2027 + i * kHourMs, 50'000LL * 3600 * i));
  records.push_back(Check(k2027 + 5 * kHourMs, 250'000'000, true));
  const std::int64_t start = k2027 + 6 * kHourMs;
  const long double slope = -1.3e9L / 86400.0L;  // ns a second
  for (int i = 0; i <= 12; ++i) {
    const std::int64_t noise = (i % 3 - 1) * 200'000LL;  // ±0.2 ms
    records.push_back(Check(start + i * (2 * kHourMs), std::llround(slope * i * 7200) + 3'000'000 + noise));
    if (i == 4) {
      THistoryRecord failed = Check(start + i * (2 * kHourMs) + 1, 0);
      failed.OffsetNs.reset();
      failed.Outcome = "no answer";
      records.push_back(failed);
    }
  }
  const TDrift drift = HistoryDrift(records);
  ASSERT_TRUE(drift.Enough);
  EXPECT_EQ(drift.Points, 13u);
  EXPECT_NEAR(static_cast<double>(drift.Ppm()), -15.046, 0.1);
  EXPECT_NEAR(static_cast<double>(drift.OffsetAtStartNs), 3e6, 0.3e6);
  EXPECT_EQ(drift.StartMs, start);
  EXPECT_EQ(DriftText(drift), "your clock gains 1.3 s a day (15 ppm)");

  std::vector<THistoryRecord> slow = {Check(k2027, 0), Check(k2027 + kHourMs, 3'600'000),
                                      Check(k2027 + 2 * kHourMs, 7'200'000)};
  EXPECT_EQ(DriftText(HistoryDrift(slow)), "your clock loses 0.09 s a day (1.0 ppm)");
  // Under half a hundredth of a second a day is no drift the checks can show.
  std::vector<THistoryRecord> steady = {Check(k2027, 1'000'000), Check(k2027 + kHourMs, 1'000'100),
                                        Check(k2027 + 2 * kHourMs, 1'000'200)};
  EXPECT_EQ(DriftText(HistoryDrift(steady)), "no measurable drift");
}

// Too few checks, or checks too close, give no drift, and the text says
// which is missing.
TEST(History, TooFewOrTooCloseChecksGiveNoDriftAndSayWhatIsMissing) {
  std::vector<THistoryRecord> six(6);
  for (std::size_t i = 0; i < six.size(); ++i)
    six[i] = Check(k2027 + std::int64_t(i) * 120'000, 10'000 * std::int64_t(i));
  const struct {
    std::vector<THistoryRecord> records;
    const char* text;
  } cases[] = {
      {{}, "not enough checks yet: 3 more are needed"},
      {{Check(k2027, 0), Check(k2027 + 2 * kHourMs, 10)}, "not enough checks yet: 1 more is needed"},
      {{Check(k2027, 0), Check(k2027 + kHourMs / 2, 10), Check(k2027 + kHourMs - 1, 20)},
       "not enough checks yet: they span 59 minutes of the hour needed"},
      // Six checks over ten minutes: it is the hour that is missing.
      {six, "not enough checks yet: they span 10 minutes of the hour needed"},
      // Enough before the set, one after.
      {{Check(k2027, 0), Check(k2027 + kHourMs, 1), Check(k2027 + 2 * kHourMs, 2), Check(k2027 + 3 * kHourMs, 2, true),
        Check(k2027 + 9 * kHourMs, 5)},
       "not enough checks yet: 2 more are needed"},
  };
  for (const auto& c : cases) EXPECT_EQ(DriftText(HistoryDrift(c.records)), c.text);
}

// Seconds of the file as nanoseconds: 64 bits of them, no cap on the digits
// of the whole seconds (a dead clock's set of 30 years reads back), and
// nothing for what does not fit or is no number.
TEST(History, SecondsOfAnySizeTheNanosecondsHoldReadBack) {
  const struct {
    const char* text;
    std::optional<std::int64_t> ns;
  } cases[] = {
      {"0.042000", 42'000'000},
      {"-1.250000", -1'250'000'000},
      {"7", 7'000'000'000},
      {"1000000000.000000", 1'000'000'000'000'000'000},  // 31.7 years
      {"-1000000000.000000", -1'000'000'000'000'000'000},
      {"9223372036.854775807", 9'223'372'036'854'775'807},  // the most 64 bits hold
      {"9223372036.854775808", std::nullopt},
      {"99999999999999999999.0", std::nullopt},
      {"1.0000000001", std::nullopt},  // beyond the nanosecond
      {"1.", std::nullopt},
      {".5", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseHistorySeconds(c.text), c.ns) << c.text;
  // The start-up's set of a clock a billion seconds behind is read back, so
  // the drift is the clock's since it.
  THistoryRecord set = Check(k2027 + 3 * kHourMs, 1'000'000'000'000'000'000, true);
  const auto back = ParseHistoryLine(HistoryLine(set));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->OffsetNs, 1'000'000'000'000'000'000);
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  for (const THistoryRecord& r :
       {Check(k2027, 0), Check(k2027 + kHourMs, 3'600'000), Check(k2027 + 2 * kHourMs, 7'200'000), set,
        Check(k2027 + 4 * kHourMs, 0), Check(k2027 + 5 * kHourMs, 0)})
    ASSERT_TRUE(AppendHistory(path, r));
  const TDrift drift = HistoryDrift(ReadHistory(path));
  EXPECT_EQ(drift.Points, 2u);
  EXPECT_EQ(drift.StartMs, k2027 + 4 * kHourMs);
}

// The workflow's records, from a source that answers as scripted.
class TFixedSource final : public TTimeSource {
public:
  bool Fail = false;
  TTimeReading Fetch(const std::string&, TSystemClock& clock) override {
    if (Fail) throw Exception("No reply from host pool.example");
    TTimeReading r;
    r.Measured = true;
    r.OffsetNs = 1'500'400'000;
    r.DelayNs = 20'000'000;
    r.ServerTime = clock.Now() + 1.5 / 86400;
    return r;
  }
};

TEST(History, EveryGetAndSetOfTheWorkflowIsRecorded) {
  TFixedSource source;
  TFakeSystemClock clock(EncodeDate(2027, 3, 1));
  TSilentGetSetView view;
  TGetSet workflow(source, clock, view);
  workflow.SetBuildDate(EncodeDate(2026, 1, 1));
  std::vector<THistoryRecord> records;
  workflow.SetRecorder([&records](THistoryRecord r) { records.push_back(std::move(r)); });

  ASSERT_TRUE(workflow.Get("[ Pool ]- ntp://pool.example"));
  workflow.Set();
  source.Fail = true;
  EXPECT_FALSE(workflow.Get("[ Pool ]- ntp://pool.example"));
  clock.Refuse("Interactive authentication required.");
  EXPECT_FALSE(workflow.SetByOffset(2000, "3 of 4 servers"));
  EXPECT_FALSE(workflow.SetByOffset(-800LL * 86400 * 1000, "3 of 4 servers"));  // before the build date

  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[0].Event, THistoryEvent::Get);
  EXPECT_EQ(records[0].Server, "Pool");
  EXPECT_EQ(records[0].Protocol, "sntp");
  EXPECT_EQ(records[0].OffsetNs, 1'500'400'000);
  EXPECT_EQ(records[0].DelayNs, 20'000'000);
  EXPECT_EQ(records[1].Event, THistoryEvent::Set);
  EXPECT_EQ(records[1].Host, "ntp://pool.example");
  EXPECT_EQ(records[1].OffsetNs, 1'500'000'000);  // what was applied, to the millisecond
  EXPECT_TRUE(records[1].ClockSet);
  EXPECT_EQ(records[2].Outcome, "No reply from host pool.example");
  EXPECT_FALSE(records[2].OffsetNs);
  EXPECT_EQ(records[3].Outcome, "not set: Interactive authentication required.");
  EXPECT_FALSE(records[3].ClockSet);
  EXPECT_EQ(records[4].Outcome.rfind("not set: The time that would be set ", 0), 0u) << records[4].Outcome;
  EXPECT_EQ(clock.SetCalls().size(), 1u);
}

TEST(History, AxisMarksAreRoundNumbersWithinTheRange) {
  const struct {
    long double low, high;
    int most;
    std::vector<long double> values;
    int decimals;
  } cases[] = {
      {-0.0044L, 0.0L, 6, {-0.004L, -0.003L, -0.002L, -0.001L, 0.0L}, 3},
      {-0.205L, 2.7L, 6, {0.0L, 0.5L, 1.0L, 1.5L, 2.0L, 2.5L}, 1},
      {0.0012L, 0.0019L, 5, {0.0012L, 0.0014L, 0.0016L, 0.0018L}, 4},
      {-3.0L, 17.0L, 6, {0.0L, 5.0L, 10.0L, 15.0L}, 0},
  };
  for (const auto& c : cases) {
    const TAxisTicks ticks = AxisTicks(c.low, c.high, c.most);
    ASSERT_EQ(ticks.Values.size(), c.values.size()) << static_cast<double>(c.low);
    for (std::size_t i = 0; i < c.values.size(); ++i)
      EXPECT_NEAR(static_cast<double>(ticks.Values[i]), static_cast<double>(c.values[i]), 1e-12);
    EXPECT_EQ(ticks.Decimals, c.decimals);
  }
  EXPECT_TRUE(AxisTicks(1, 1, 5).Values.empty());
  // Times: whole hours across a day, whole days across a month.
  const std::vector<std::int64_t> hours = TimeTicks(k2027 + 100, k2027 + 24 * kHourMs, 5);
  EXPECT_EQ(hours, (std::vector<std::int64_t>{k2027 + 6 * kHourMs, k2027 + 12 * kHourMs, k2027 + 18 * kHourMs,
                                              k2027 + 24 * kHourMs}));
  const std::vector<std::int64_t> days = TimeTicks(k2027, k2027 + kHourMs * 24 * 30, 5);
  ASSERT_FALSE(days.empty());
  EXPECT_LE(days.size(), 5u);
  for (const std::int64_t d : days) EXPECT_EQ(d % (24 * kHourMs), 0);
}

// What people read takes the locale's decimal sign; the file keeps a point
// in every locale, so another locale reads it back.
TEST(History, TheFileKeepsAPointWhereTheDriftTakesTheLocalesSign) {
  const fixtures::TScopedFormatSettings comma(fixtures::TScopedFormatSettings::Comma());
  const THistoryRecord r = Check(k2027, 42'000'000);
  const std::string line = HistoryLine(r);
  EXPECT_NE(line.find(",0.042000,"), std::string::npos) << line;
  ASSERT_TRUE(ParseHistoryLine(line));
  EXPECT_EQ(ParseHistoryLine(line)->OffsetNs, r.OffsetNs);
  std::vector<THistoryRecord> slow = {Check(k2027, 0), Check(k2027 + kHourMs, 3'600'000),
                                      Check(k2027 + 2 * kHourMs, 7'200'000)};
  EXPECT_EQ(DriftText(HistoryDrift(slow)), "your clock loses 0,09 s a day (1,0 ppm)");
}

}  // namespace
