// The time-zone bias the clients and the moon windows share.
#include "platform/timezone.h"

#include <gtest/gtest.h>

#include "fixtures/scoped_time_zone.h"

namespace {

using fixtures::TScopedTimeZone;

TEST(TimeZoneBias, IsTheZonesBiasInZonesWithoutDaylightTime) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  struct Case {
    const char* tz;
    int bias;
  };
  const Case cases[] = {
      {"UTC0", 0}, {"XXX-1", -60}, {"JST-9", -540}, {"EST5", 300}, {"IST-5:30", -330}, {"XXX+12", 720},
  };
  for (const Case& c : cases) {
    TScopedTimeZone zone(c.tz);
    EXPECT_EQ(TimeZoneBias(), c.bias) << c.tz;
  }
}

TEST(TimeZoneBias, AddsTheDaylightBiasInDaylightTime) {
  ORVALE_SKIP_UNLESS_ZONE_FOLLOWS_TZ();
  // Two zones at UTC+1 whose daylight periods (UTC+2) exactly complement
  // each other, changing at the same instants: whatever the date, one of
  // them is in daylight time and the other is not.
  int north = 0, south = 0;
  {
    TScopedTimeZone zone("NNN-1NDT,M3.5.0/2,M10.5.0/3");
    north = TimeZoneBias();
  }
  {
    TScopedTimeZone zone("SSS-1SDT,M10.5.0/2,M3.5.0/3");
    south = TimeZoneBias();
  }
  EXPECT_TRUE(north == -60 || north == -120) << north;
  EXPECT_TRUE(south == -60 || south == -120) << south;
  EXPECT_EQ(north + south, -180);
}

}  // namespace
