/*
 * Checks the exact English texts for event and clock times.
 */
#include "moonui/timeformat.h"

#include <gtest/gtest.h>

// Single-digit parts show that minutes and seconds are zero-padded, the day not.
TEST(TimeFormat, EventAndClockTexts) {
  const TFormatSettings en = TFormatSettings::English();
  const TDateTime t = EncodeDate(1999, 3, 5) + EncodeTime(14, 5, 9, 0);
  EXPECT_EQ(FormatEventTime(t, en), "14:05 UTC 5 March 1999");
  EXPECT_EQ(FormatClockTime(t, en), "14:05:09 5 March 1999");
}
