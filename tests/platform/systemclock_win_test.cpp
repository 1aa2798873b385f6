// The Windows clock's step with stand-ins for GetSystemTimeAsFileTime and
// SetSystemTime: under Wine, run as root, a real SetSystemTime would set
// this machine's clock. The real one refuses under Wine before anything
// reaches the system, and a missing right is named so the window can offer
// to set the time as administrator.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clockright.h"
#include "platform/systemclock.h"
#include "platform/winapi.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// FILETIME ticks of 1970-01-01.
constexpr std::int64_t kEpochTicks = 116444736000000000LL;

std::int64_t Ticks(std::int64_t unix_s) { return unix_s * 10'000'000 + kEpochTicks; }

bool operator==(const TUtcFields& a, const TUtcFields& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
         a.Second == b.Second && a.Millisecond == b.Millisecond;
}

TEST(WindowsClock, StepsFromUtcByExactlyTheOffsetInEveryNight) {
  const struct {
    const char* what;
    std::int64_t utc_s;
    std::int64_t offset_ns;
    TUtcFields set;
  } cases[] = {
      // Berlin's repeated hour, 02:30 CEST then CET; a step out of summer time.
      {"02:30 CEST", 1'729'989'000, 2'500'000'000, {2024, 10, 27, 0, 30, 2, 500}},
      {"02:30 CET", 1'729'992'600, -2'500'000'000, {2024, 10, 27, 1, 29, 57, 500}},
      {"02:59:59 CEST", 1'729'990'799, 2 * kSecond, {2024, 10, 27, 1, 0, 1, 0}},
      // Over Berlin's skipped hour, either way.
      {"01:59:59 CET", 1'711'846'799, 2 * kSecond, {2024, 3, 31, 1, 0, 1, 0}},
      {"03:00:01 CEST", 1'711'846'801, -2 * kSecond, {2024, 3, 31, 0, 59, 59, 0}},
      // Across midnight and the year, in one call.
      {"New Year", 1'704'067'199, 1'250'000'000, {2024, 1, 1, 0, 0, 0, 250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TUtcFields> set;
    TWindowsClock clock([&c] { return Ticks(c.utc_s); },
                        [&set](const TUtcFields& utc) {
                          set.push_back(utc);  // a stand-in: nothing is set
                          return 0ul;
                        });
    int told = 0;
    const auto listening = clock.OnStep([&told](std::int64_t) { ++told; });
    clock.Step(c.offset_ns);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_TRUE(set[0] == c.set) << set[0].Year << "-" << set[0].Month << "-" << set[0].Day << " " << set[0].Hour << ":"
                                 << set[0].Minute << ":" << set[0].Second << "." << set[0].Millisecond;
    EXPECT_EQ(told, 1);
  }
}

TEST(WindowsClock, ARefusalIsTheSystemsReason) {
  TWindowsClock clock([] { return Ticks(1'700'000'000); }, [](const TUtcFields&) { return 5ul; });
  int told = 0;
  const auto listening = clock.OnStep([&told](std::int64_t) { ++told; });
  try {
    clock.Step(kSecond);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Message(), SystemErrorMessage(5));
  }
  EXPECT_EQ(told, 0);
  // Out of range: refused before the system is asked.
  TWindowsClock early([] { return Ticks(10); },
                      [](const TUtcFields&) {
                        ADD_FAILURE() << "asked to set";
                        return 0ul;
                      });
  EXPECT_THROW(early.Step(-20 * kSecond), ESystemClockError);
}

TEST(WindowsClock, ReadsTheLocalTimeOfItsReading) {
  TWindowsClock clock([] { return Ticks(1'729'989'000); }, [](const TUtcFields&) { return 0ul; });
  EXPECT_EQ(clock.Now(), LocalDateTimeFromUnixNs(1'729'989'000 * kSecond));
}

// The real set under Wine, whose system clock is this machine's own: it is
// refused before anything reaches the system. The fields are ones no system
// would take, so the clock is safe even if the guard were gone.
TEST(WindowsClock, UnderWineTheRealSetIsRefusedBeforeAnythingReachesTheSystem) {
  if (!RunsUnderWine()) GTEST_SKIP() << "only Wine sets another system's clock";
  try {
    TWindowsClock::SetSystemUtc({0, 13, 32, 25, 61, 61, 1000});
    FAIL() << "the set was not refused";
  } catch (const ESystemClockError& e) {
    EXPECT_NE(std::string(e.what()).find("Under Wine"), std::string::npos)
        << "refused for another reason, after the guard: " << e.what();
  }
}

TEST(ClockRight, EachLackSaysWhyAndWhatToDo) {
  const struct {
    TClockRightLack lack;
    const char* why;
    const char* what_to_do;
  } cases[] = {
      {TClockRightLack::Limited, "User Account Control", "orvale time HOST --set"},
      {TClockRightLack::Account, "administrators only", "administrator's name and password"},
      {TClockRightLack::Policy, "a policy of this PC", "Change the system time"},
  };
  for (const auto& c : cases) {
    const std::string text = ClockRightLackMessage(c.lack);
    const auto cr = text.find('\r');
    ASSERT_NE(cr, std::string::npos) << "why, then what to do: " << text;
    EXPECT_NE(text.substr(0, cr).find(c.why), std::string::npos) << text;
    EXPECT_NE(text.substr(cr).find(c.what_to_do), std::string::npos) << text;
  }
  // Running as administrator is offered only where it can help.
  EXPECT_NE(ClockRightLackMessage(TClockRightLack::Limited).find("Set Time as administrator"), std::string::npos);
  EXPECT_NE(ClockRightLackMessage(TClockRightLack::Account).find("Set Time as administrator"), std::string::npos);
  EXPECT_EQ(ClockRightLackMessage(TClockRightLack::Policy).find("Set Time as administrator"), std::string::npos);
}

TEST(ClockRight, AMissingRightIsThisProcesssLackOtherRefusalsGiveTheSystemsText) {
  try {
    ThrowClockRefusal(ERROR_PRIVILEGE_NOT_HELD);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    const TClockRightLack lack = ClockRightLack();
    EXPECT_EQ(e.Message(), ClockRightLackMessage(lack));
    EXPECT_EQ(e.Name(), lack == TClockRightLack::Policy ? "" : kClockNeedsElevation);
  }
  try {
    ThrowClockRefusal(ERROR_INVALID_PARAMETER);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Name(), "");
    EXPECT_EQ(e.Message(), SystemErrorMessage(ERROR_INVALID_PARAMETER));
  }
}

TEST(WindowsClock, TheSystemsRefusalOfAMissingRightComesWithWhatToDo) {
  TWindowsClock clock([] { return Ticks(1'700'000'000); }, [](const TUtcFields&) { return 1314ul; });
  try {
    clock.Step(kSecond);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Message(), ClockRightLackMessage(ClockRightLack()));
  }
}

}  // namespace
