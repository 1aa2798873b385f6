// The get-and-set workflow's Set in the nights daylight time begins and
// ends, through the real step code of both ways the program steps the
// clock on Linux: clock_settime (a stand-in records what it would set) and
// systemd-timedated (python3-dbusmock's, on a private bus). The clock moves
// by exactly the offset measured, whatever the zone makes of the local
// time. The machine's clock is never set.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/qt/private_bus.h"
#include "fixtures/scoped_time_zone.h"
#include "platform/qt/systemclock_dbus.h"
#include "timekeeping/getset.h"

namespace {

using fixtures::TPrivateBus;

// Created during static initialization, before main runs, and shared by every test in the program
// that uses this pointer.
TPrivateBus* system_bus = TPrivateBus::Add(TPrivateBus::TKind::System);

const QString kService = QStringLiteral("org.freedesktop.timedate1");
const QString kPath = QStringLiteral("/org/freedesktop/timedate1");

constexpr std::int64_t kSecond = 1'000'000'000;

// An SNTP server's answer: the offset it measured against the clock.
class TMeasuredSource final : public TTimeSource {
public:
  explicit TMeasuredSource(std::int64_t offset_ns) : offset_ns_(offset_ns) {}
  // Answers without any network and ignores the server asked for. ServerTime is a double counted
  // in days, so the nanoseconds are divided by 86400e9 (2.5 s is about 0.0000289 day); OffsetNs
  // carries the same offset as an exact integer.
  TTimeReading Fetch(const std::string&, TSystemClock& clock) override {
    TTimeReading reading;
    reading.ServerTime = clock.Now() + static_cast<double>(offset_ns_) / 86400e9;
    reading.Measured = true;
    reading.OffsetNs = offset_ns_;
    reading.DelayNs = 1'000'000;
    reading.Stratum = 2;
    return reading;
  }

private:
  std::int64_t offset_ns_;
};

// Both kinds of message go into one list, so an empty list proves that the workflow showed
// neither.
class TWarnings final : public TGetSetView {
public:
  void ShowInformation(const std::string& text) override { shown.push_back(text); }
  void ShowWarning(const std::string& text) override { shown.push_back(text); }
  void Beep() override {}
  void OffsetDisplayChanged() override {}
  std::vector<std::string> shown;
};

// A row holds UTC because the local time alone is ambiguous: 1'729'989'000 and 1'729'992'600 are
// an hour apart, yet both read 02:30 in Berlin.
struct TNight {
  const char* zone;
  const char* what;
  std::int64_t utc_s;  // the clock's reading
  // Positive moves the clock forward. From 01:59:59 CET, 2 s more is 03:00:01 CEST, so a step
  // computed in local time could be an hour out.
  std::int64_t offset_ns;
};

// Local times in the comments; each zone's own rules.
const TNight kNights[] = {
    {"Europe/Berlin", "02:30 CEST, the repeated hour's first pass", 1'729'989'000, 2'500'000'000},
    {"Europe/Berlin", "02:30 CET, its second pass", 1'729'992'600, -2'500'000'000},
    {"Europe/Berlin", "02:59:59 CEST, stepped into CET", 1'729'990'799, 2 * kSecond},
    {"Europe/Berlin", "01:59:59 CET, stepped over the skipped hour", 1'711'846'799, 2 * kSecond},
    {"Europe/Berlin", "03:00:01 CEST, stepped back over it", 1'711'846'801, -2 * kSecond},
    {"America/New_York", "01:30 EDT, the repeated hour's first pass", 1'730'611'800, 999 * kSecond},
    {"America/New_York", "01:30 EST, its second pass", 1'730'615'400, -999 * kSecond},
    {"America/New_York", "01:59:59 EST, stepped over the skipped hour", 1'710'053'999, 1'250'000'000},
    {"Australia/Lord_Howe", "01:45 +11, the repeated half hour's first pass", 1'712'414'700, 600 * kSecond},
    {"Australia/Lord_Howe", "01:45 +1030, its second pass", 1'712'416'500, -600 * kSecond},
    {"Pacific/Chatham", "02:44:59 +1245, stepped over the skipped hour", 1'727'531'999, 3 * kSecond},
};

class StepInTheNight : public testing::Test {
protected:
  void SetUp() override { ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ(); }
  // Runs after a skipped or failed test too. A test that started no mock passes the initial -1.
  void TearDown() override { fixtures::Stop(mock_); }

  // One Get and Set of `night` through `clock`.
  static void GetAndSet(const TNight& night, TSystemClock& clock) {
    // The source, the view and the caller's clock must outlive the workflow object built on them.
    TMeasuredSource source(night.offset_ns);
    TWarnings view;
    TGetSet getset(source, clock, view);
    getset.SetBuildDate(EncodeDate(2000, 1, 1));
    // A fatal failure here returns only from this helper; the caller goes on and fails on its own
    // check of the recorded step.
    ASSERT_TRUE(getset.Get("[ Lab ]- ntp://lab.example")) << getset.FailureReason();
    getset.Set();
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(view.shown.empty()) << view.shown.front();
    EXPECT_FALSE(getset.SetEnabled());
  }

  pid_t mock_ = -1;
};

TEST_F(StepInTheNight, ClockSettimeGetsTheReadingPlusTheOffset) {
  for (const TNight& night : kNights) {
    SCOPED_TRACE(std::string(night.zone) + ", " + night.what);
    fixtures::TScopedTimeZone zone(night.zone);
    std::vector<std::int64_t> set;
    // The first callback picks the way to step: true takes clock_settime, false timedated. The
    // reading callback returns a fixed time, so the expected sum is exact to the nanosecond.
    TDBusSystemClock clock([] { return true; }, {[&night] { return night.utc_s * kSecond; },
                                                 [&set](std::int64_t unix_ns) {
                                                   set.push_back(unix_ns);
                                                   return 0;
                                                 }});
    GetAndSet(night, clock);
    // Comparing the whole vector also proves a single step. The first night expects
    // 1'729'989'002'500'000'000.
    EXPECT_EQ(set, std::vector<std::int64_t>{night.utc_s * kSecond + night.offset_ns});
  }
}

TEST_F(StepInTheNight, TimedatedGetsTheOffsetRelative) {
  if (!system_bus->Problem().empty()) GTEST_SKIP() << system_bus->Problem();
  if (const std::string problem = fixtures::DbusmockProblem(); !problem.empty()) GTEST_SKIP() << problem;
  system_bus->StartMock(mock_, "timedated", kService);
  std::size_t calls = 0;
  for (const TNight& night : kNights) {
    SCOPED_TRACE(std::string(night.zone) + ", " + night.what);
    fixtures::TScopedTimeZone zone(night.zone);
    TDBusSystemClock clock([] { return false; }, {[&night] { return night.utc_s * kSecond; },
                                                  [](std::int64_t) {
                                                    // Non-fatal on purpose: a fatal assertion's plain
                                                    // return would not compile in a lambda that returns
                                                    // int.
                                                    ADD_FAILURE() << "clock_settime path used";
                                                    return EPERM;
                                                  }});
    GetAndSet(night, clock);
    const std::vector<QVariantList> set = system_bus->MockCalls(kService, kPath, QStringLiteral("SetTime"));
    // One mock serves all the nights and its call log keeps growing, so each night must add
    // exactly one entry. Being fatal, this also guards back() below.
    ASSERT_EQ(set.size(), ++calls);
    // SetTime counts in microseconds. Every offset in the table is a multiple of 1000 ns, so
    // nothing is lost: -2'500'000'000 becomes -2'500'000.
    EXPECT_EQ(set.back()[0].toLongLong(), night.offset_ns / 1000);
    EXPECT_TRUE(set.back()[1].toBool());  // relative
  }
}

}  // namespace
