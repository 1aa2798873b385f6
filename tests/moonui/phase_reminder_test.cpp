// The new and full moon reminder: one notice at each instant, none twice,
// none more than an hour late.
#include "moonui/phase_reminder.h"

#include <gtest/gtest.h>

#include "astro/moonphase.h"

namespace {

const TCalendarZone kBerlinSummer{[](TDateTime) { return -120; }, "Europe/Berlin"};
constexpr TDateTime kSecond = 1.0 / 86400;

// 31 August 2023, 01:36 UTC by the engine: 03:36 in Berlin.
const TDateTime kFull = NextPhase(TMoonPhase::FullMoon, EncodeDate(2023, 8, 30));

TEST(PhaseReminder, TellsOnceAtTheInstant) {
  TPhaseReminder reminder;
  reminder.SetOn(true, kFull - 2);
  EXPECT_EQ(reminder.Next().Phase, TMoonPhase::FullMoon);
  EXPECT_FALSE(reminder.Tick(kFull - kSecond, kBerlinSummer));
  const auto due = reminder.Tick(kFull + kSecond, kBerlinSummer);
  ASSERT_TRUE(due);
  EXPECT_EQ(PhaseNoticeText(*due), "Full moon now, 03:36");
  EXPECT_FALSE(reminder.Tick(kFull + 2 * kSecond, kBerlinSummer));
  // Then it waits for the new moon.
  EXPECT_EQ(reminder.Next().Phase, TMoonPhase::NewMoon);
  EXPECT_GT(reminder.Next().Universal, kFull + 10);
}

TEST(PhaseReminder, AfterASleepTellsOnlyWithinTheHour) {
  const struct {
    TDateTime woke;  // after the full moon
    bool told;
  } rows[] = {
      {59 * 60 * kSecond, true},
      {61 * 60 * kSecond, false},
      {20, false},  // past the next new moon too: neither is told
  };
  for (const auto& row : rows) {
    TPhaseReminder reminder;
    reminder.SetOn(true, kFull - 1);
    EXPECT_EQ(reminder.Tick(kFull + row.woke, kBerlinSummer).has_value(), row.told) << row.woke;
    EXPECT_GT(reminder.Next().Universal, kFull + row.woke);
  }
}

TEST(PhaseReminder, OffTellsNothing) {
  TPhaseReminder reminder;
  EXPECT_FALSE(reminder.Tick(kFull + kSecond, kBerlinSummer));
  reminder.SetOn(true, kFull - 1);
  reminder.SetOn(false, kFull - 1);
  EXPECT_FALSE(reminder.Tick(kFull + kSecond, kBerlinSummer));
}

}  // namespace
