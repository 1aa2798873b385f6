#include "platform/systemclock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "fixtures/fake_system_clock.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

TEST(StepTarget, AddsTheOffsetWithinTheYearsAClockTakes) {
  const struct {
    std::int64_t now_ns, offset_ns;
    bool ok;
    std::int64_t target_ns;
  } cases[] = {
      {1'700'000'000 * kSecond, 2'500'000'000, true, 1'700'000'002'500'000'000},
      {1'700'000'000 * kSecond, -3600 * kSecond, true, 1'699'996'400 * kSecond},
      {5 * kSecond, -6 * kSecond, false, 0},  // before 1970
      {1'700'000'000 * kSecond, kMaxStepNs + 1, false, 0},
      {1'700'000'000 * kSecond, INT64_MIN, false, 0},
      {8'999'999'999 * kSecond, 2 * kMaxStepNs / 3, false, 0},  // past 2255
      {-1, 0, false, 0},
  };
  for (const auto& c : cases) {
    std::int64_t target = 0;
    EXPECT_EQ(StepTarget(c.now_ns, c.offset_ns, target), c.ok) << c.now_ns << " " << c.offset_ns;
    // The target is compared only on success; the zeros in the refused rows are not checked.
    if (c.ok) {
      EXPECT_EQ(target, c.target_ns);
    }
  }
}

#ifndef _WIN32
TEST(StepRealTime, SetsOneReadingPlusTheOffset) {
  std::int64_t reading = 1'730'000'000 * kSecond + 123'456'789;
  std::vector<std::int64_t> set;
  int answer = 0;
  // Both functions capture by reference, so the test changes the time read and the answer between
  // steps.
  const TRealTimeClock stand_in{[&] { return reading; },
                                [&](std::int64_t unix_ns) {
                                  set.push_back(unix_ns);
                                  return answer;
                                }};
  EXPECT_EQ(StepRealTime(-1'500'000'000, stand_in), 0);
  EXPECT_EQ(set, (std::vector<std::int64_t>{reading - 1'500'000'000}));
  answer = EPERM;
  EXPECT_EQ(StepRealTime(kSecond, stand_in), EPERM);
  // A target out of range is not asked for.
  reading = 3;
  EXPECT_EQ(StepRealTime(-kSecond, stand_in), EINVAL);
  // The refused EPERM step did reach the setter, the out-of-range one did not: two entries, not
  // three.
  EXPECT_EQ(set.size(), 2u);
}
#endif

TEST(SystemClock, AStepIsToldToEveryListenerOnceAndARefusedOneToNone) {
  TFakeSystemClock clock(EncodeDate(2024, 10, 27));
  std::vector<std::int64_t> first, second;
  auto one = clock.OnStep([&](std::int64_t offset_ns) { first.push_back(offset_ns); });
  {
    // The subscription lasts as long as its object. It ends with this block, so the second
    // listener misses the step of -1 s.
    auto two = clock.OnStep([&](std::int64_t offset_ns) { second.push_back(offset_ns); });
    clock.Step(2 * kSecond);
  }
  clock.Step(-kSecond);
  clock.Refuse("Not authorized");
  EXPECT_THROW(clock.Step(kSecond), ESystemClockError);
  EXPECT_THROW(clock.Step(kMaxStepNs + 1), ESystemClockError);
  EXPECT_EQ(first, (std::vector<std::int64_t>{2 * kSecond, -kSecond}));
  EXPECT_EQ(second, (std::vector<std::int64_t>{2 * kSecond}));
  // A moved subscription still tells, once.
  TSystemClock::TStepSubscription moved = std::move(one);
  clock.Accept();
  clock.Step(kSecond);
  // Two entries before, three now. Four would mean that the moved-from object still told as well.
  EXPECT_EQ(first.size(), 3u);
}

TEST(ReadOnlyClock, ReadsThePcClockAndRefusesEveryStepWithItsReason) {
  TReadOnlyClock clock("not here");
  // A tolerance of one minute, in days.
  EXPECT_NEAR(clock.Now(), Now(), 60.0 / 86400);
  std::vector<std::int64_t> told;
  auto listening = clock.OnStep([&](std::int64_t offset_ns) { told.push_back(offset_ns); });
  try {
    clock.Step(kSecond);
    ADD_FAILURE() << "the step was not refused";
  } catch (const ESystemClockError& refusal) {
    EXPECT_EQ(refusal.Message(), "not here");
  }
  EXPECT_TRUE(told.empty());
}

TEST(FakeSystemClock, RecordsRefusesAdvancesAndMovesByTheStep) {
  TFakeSystemClock clock(100.0);
  clock.AdvancePerReading(0.5);
  // A reading returns the time first and advances it afterwards: 100.0, then 100.5.
  EXPECT_EQ(clock.Now(), 100.0);
  EXPECT_EQ(clock.Now(), 100.5);
  clock.AdvancePerReading(0);
  clock.Refuse("Not authorized", "org.freedesktop.DBus.Error.AccessDenied");
  try {
    clock.Step(kSecond);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Message(), "Not authorized");
    EXPECT_EQ(e.Name(), "org.freedesktop.DBus.Error.AccessDenied");
  }
  EXPECT_TRUE(clock.SetCalls().empty());
  clock.Accept();
  clock.SetNow(EncodeDate(2000, 1, 1));
  clock.Step(-1'500'000'000);
  ASSERT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(clock.SetCalls()[0].OffsetNs, -1'500'000'000);
  // Midnight of 1 January 2000 less 1.5 s is 23:59:58.500 on 31 December 1999.
  EXPECT_EQ(clock.SetCalls()[0].Year, 1999);
  EXPECT_EQ(clock.SetCalls()[0].Second, 58);
  EXPECT_EQ(clock.SetCalls()[0].Millisecond, 500);
  // Compared in whole milliseconds, since fractions of a day are not exact in floating point.
  EXPECT_EQ(DateTimeToUnixMs(clock.Now()), DateTimeToUnixMs(EncodeDate(2000, 1, 1)) - 1500);
}

}  // namespace
