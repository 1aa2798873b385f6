// The tray icon's tooltip at fixed instants, and when it is renewed.
#include "moonui/phase_tooltip.h"

#include <gtest/gtest.h>

#include "support/worked.h"

namespace {

using orvale_test::At;

const TFormatSettings kEnglish = TFormatSettings::English();

// A zone one hour east of Greenwich that goes to summer time at 01:00 UT on
// 31 March 2024.
std::int32_t CentralEurope(TDateTime universal) { return universal < At(2024, 3, 31, 1) ? -60 : -120; }

TEST(PhaseTooltip, TextsAtFixedInstants) {
  const struct {
    TDateTime universal;
    const char* expected;
  } cases[] = {
      // New moon at 11:58 UT, 12:58 in the zone.
      {At(2024, 1, 1), "Moon 78%, waning. New moon 12:58 11 January"},
      {At(2024, 1, 15), "Moon 17%, waxing. Full moon 18:55 25 January"},
      // Ten minutes either side of the full moon of 17:55 UT: 100% both
      // times, but the next phase is another one.
      {At(2024, 1, 25, 17, 45), "Moon 100%, waxing. Full moon 18:55 25 January"},
      {At(2024, 1, 25, 18, 5), "Moon 100%, waning. New moon 00:00 10 February"},
      // The new moon of 8 April comes after the change to summer time: its
      // local time is taken with the offset of that day.
      {At(2024, 3, 29), "Moon 88%, waning. New moon 20:22 8 April"},
  };
  for (const auto& c : cases) {
    const TPhaseGlance glance = PhaseGlance(c.universal);
    EXPECT_EQ(FormatPhaseTooltip(glance, CentralEurope(glance.NextUniversal), kEnglish), c.expected);
  }
}

TEST(PhaseTooltip, RenewedWithThePictureWhenThePhaseHasComeAndWhenTimeGoesBack) {
  TPhaseTooltip tooltip;
  const TPhaseTooltip::TBiasAt bias = CentralEurope;
  const TDateTime before = At(2024, 1, 25, 17, 45);
  ASSERT_EQ(tooltip.Update(before, true, bias, kEnglish), "Moon 100%, waxing. Full moon 18:55 25 January");
  // A second later, no redraw: nothing to do.
  EXPECT_EQ(tooltip.Update(before + 1.0 / 86400, false, bias, kEnglish), std::nullopt);
  // A redraw that gives the same text changes nothing.
  EXPECT_EQ(tooltip.Update(before + 2.0 / 86400, true, bias, kEnglish), std::nullopt);
  // The full moon has passed while the percentage stayed at 100.
  EXPECT_EQ(tooltip.Update(At(2024, 1, 25, 18, 5), false, bias, kEnglish),
            "Moon 100%, waning. New moon 00:00 10 February");
  EXPECT_EQ(tooltip.Text(), "Moon 100%, waning. New moon 00:00 10 February");
  // Fast mode switched off: the instant is back before the full moon.
  EXPECT_EQ(tooltip.Update(before, false, bias, kEnglish), "Moon 100%, waxing. Full moon 18:55 25 January");
}

// The day of the next phase as the locale writes a day and month.
TEST(PhaseTooltip, TheDayIsWrittenAsTheLocaleWritesIt) {
  TFormatSettings german = kEnglish;
  german.DayMonthFormat = "d. mmmm";
  const TPhaseGlance glance = PhaseGlance(At(2024, 1, 1));
  EXPECT_EQ(FormatPhaseTooltip(glance, CentralEurope(glance.NextUniversal), german),
            "Moon 78%, waning. New moon 12:58 11. January");
}

}  // namespace
