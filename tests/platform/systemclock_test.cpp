#include "platform/systemclock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "fixtures/environment.h"
#include "fixtures/fake_system_clock.h"
#include "fixtures/scoped_time_zone.h"

namespace {

TEST(LocalDateTimeToUnixMicroseconds, FollowsTheZonesRules) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  {
    fixtures::TScopedTimeZone zone("UTC");
    EXPECT_EQ(LocalDateTimeToUnixMicroseconds(1970, 1, 1, 0, 0, 0, 0), 0);
    EXPECT_EQ(LocalDateTimeToUnixMicroseconds(2024, 1, 15, 12, 0, 0, 250), 1705320000250000);
    EXPECT_EQ(LocalDateTimeToUnixMicroseconds(1969, 12, 31, 23, 59, 59, 999), -1000);
  }
  {
    fixtures::TScopedTimeZone zone("Europe/Berlin");
    // Winter: UTC+1; summer: UTC+2, chosen by the zone (tm_isdst = -1).
    EXPECT_EQ(LocalDateTimeToUnixMicroseconds(2024, 1, 15, 13, 0, 0, 0), 1705320000000000);
    EXPECT_EQ(LocalDateTimeToUnixMicroseconds(2024, 7, 1, 12, 0, 0, 0), 1719828000000000);
  }
}

TEST(ReadOnlyClock, ReadsThePcClockAndRefusesEverySetWithItsReason) {
  TReadOnlyClock clock("not here");
  EXPECT_NEAR(clock.Now(), Now(), 60.0 / 86400);
  try {
    clock.SetLocalDateTime(2024, 1, 15, 12, 0, 0, 0);
    ADD_FAILURE() << "the set was not refused";
  } catch (const ESystemClockError& refusal) {
    EXPECT_EQ(refusal.Message(), "not here");
  }
}

TEST(LocalDateTimeToUnixMicroseconds, RejectsFieldsOutOfRange) {
  EXPECT_THROW(LocalDateTimeToUnixMicroseconds(2023, 2, 29, 0, 0, 0, 0), ESystemClockError);
  EXPECT_THROW(LocalDateTimeToUnixMicroseconds(2023, 1, 1, 24, 0, 0, 0), ESystemClockError);
  EXPECT_THROW(LocalDateTimeToUnixMicroseconds(2023, 1, 1, 0, 0, 0, 1000), ESystemClockError);
  EXPECT_THROW(LocalDateTimeToUnixMicroseconds(0, 1, 1, 0, 0, 0, 0), ESystemClockError);
}

TEST(FakeSystemClock, RecordsRefusesAndAdvances) {
  TFakeSystemClock clock(100.0);
  clock.AdvancePerReading(0.5);
  EXPECT_EQ(clock.Now(), 100.0);
  EXPECT_EQ(clock.Now(), 100.5);
  clock.Refuse("Not authorized", "org.freedesktop.DBus.Error.AccessDenied");
  try {
    clock.SetLocalDateTime(2000, 1, 1, 0, 0, 0, 0);
    ADD_FAILURE() << "no exception";
  } catch (const ESystemClockError& e) {
    EXPECT_EQ(e.Message(), "Not authorized");
    EXPECT_EQ(e.Name(), "org.freedesktop.DBus.Error.AccessDenied");
  }
  EXPECT_TRUE(clock.SetCalls().empty());
  clock.Accept();
  clock.SetLocalDateTime(2000, 1, 1, 0, 0, 0, 0);
  EXPECT_EQ(clock.SetCalls().size(), 1u);
  EXPECT_EQ(clock.Now(), EncodeDate(2000, 1, 1));
}

}  // namespace
