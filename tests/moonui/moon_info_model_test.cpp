// The Moon information window's texts and tick state.
#include "moonui/moon_info_model.h"

#include <gtest/gtest.h>

#include "astro/moonphase.h"
#include "support/worked.h"

namespace {

using orvale_test::At;

const TFormatSettings kEnglish = TFormatSettings::English();

TEST(MoonInfoFormats, DistancesDiametersAndPhase) {
  const struct {
    std::string got, expected;
  } cases[] = {
      {FormatSunDistance(1), "149597869 kilometres,  1.000 astronomical units."},
      {FormatSunDistance(0.9833293L), "147103968 kilometres,  0.983 astronomical units."},
      {FormatSunDistance(10.5L), "1570777624 kilometres, 10.500 astronomical units."},  // ...624.5, to even
      {FormatMoonDistance(384400), "384400 kilometres, 60.3 earth radii."},
      {FormatMoonDistance(20000.4L), "20000 kilometres,  3.1 earth radii."},
      {FormatMoonDistance(404669.5L), "404670 kilometres, 63.4 earth radii."},  // halves to even
      {FormatMoonDistance(404670.5L), "404670 kilometres, 63.4 earth radii."},
      {FormatSubtend(1771.68L), "0.4921"},
      {FormatSubtend(1946.06L), "0.5406"},
      {FormatSubtend(36000), "10.0000"},
      {FormatJulianDate(2460310.5L), "2460310.50000"},
      {FormatJulianDate(0), "     0.00000"},
      {FormatPhase(IlluminatedPercent(0.125L)), "12% (0% = New, 100% = Full)"},
      {FormatPhase(IlluminatedPercent(0.375L)), "38% (0% = New, 100% = Full)"},
      {FormatPhase(IlluminatedPercent(0)), "0% (0% = New, 100% = Full)"},
      {FormatPhase(IlluminatedPercent(1)), "100% (0% = New, 100% = Full)"},
      {FormatMoonAge(19.3547L), "19 days, 8 hours, 30 minutes."},
      {FormatMoonAge(0), "0 days, 0 hours, 0 minutes."},
      {FormatMoonAge(29.530588L), "29 days, 12 hours, 44 minutes."},
      {FormatMoonAge(5 + 23.9999L / 24), "5 days, 23 hours, 59 minutes."},
      // The rest rounds up to a whole day: the next day, not "9 days, 0 hours".
      {FormatMoonAge(9.9999999999L), "10 days, 0 hours, 0 minutes."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Every label of one tick, against the engine's figures for 2024-01-01
// 00:00 UT seen from a zone one hour east of Greenwich. The first quarter
// and the full moon are those of the lunation that began at the last new
// moon, so they lie before the instant.
TEST(MoonInfoModel, TheTextsOf2024January1) {
  TMoonInfoModel model;
  const TMoonInfoTick tick = model.Tick(At(2024, 1, 1, 1), -60, kEnglish);
  const char* expected[kMoonInfoLabelCount] = {
      "2460310.50000",
      "00:00:00 1 January 2024",
      "01:00:00 1 January 2024",
      "19 days, 8 hours, 30 minutes.",
      "78% (0% = New, 100% = Full)",
      "404670 kilometres, 63.4 earth radii.",
      "0.4921",
      "147103963 kilometres,  0.983 astronomical units.",
      "0.5422",
      "23:33 UTC 12 December 2023",
      "18:40 UTC 19 December 2023",
      "00:34 UTC 27 December 2023",
      "03:31 UTC 4 January 2024",
      "11:58 UTC 11 January 2024",
      "1249",
      "1250",
  };
  for (std::size_t i = 0; i < kMoonInfoLabelCount; ++i)
    EXPECT_EQ(tick.Values[i], expected[i]) << kMoonInfoLabels[i].Caption;
  EXPECT_EQ(tick.Percent, 78);
  EXPECT_EQ(tick.Universal, At(2024, 1, 1));
}

// A zone that the system reports as neither standard nor daylight time has
// bias 0: universal time is shown equal to local time.
TEST(MoonInfoModel, ZeroBiasShowsLocalTimeAsUniversal) {
  const TMoonInfoTick tick = TMoonInfoModel().Tick(At(2024, 3, 9, 17, 5, 42), 0, kEnglish);
  EXPECT_EQ(tick[TMoonInfoLabel::Utc], "17:05:42 9 March 2024");
  EXPECT_EQ(tick[TMoonInfoLabel::Local], tick[TMoonInfoLabel::Utc]);
}

TEST(MoonInfoModel, FastModeRunsOneHourPerSecond) {
  const TDateTime second = 1.0 / 86400;
  const TDateTime start = At(2024, 1, 1, 12);
  TMoonInfoModel model;
  model.Create(start - 100 * second, 0, kEnglish);
  EXPECT_FALSE(model.FastMode());
  EXPECT_EQ(model.FastModeStart(), start - 100 * second);

  model.ToggleFastMode(start);
  EXPECT_TRUE(model.FastMode());
  EXPECT_EQ(model.FastModeStart(), start);
  // Ten real seconds later, 10 hours and 10 seconds after the switch; the
  // bias still applies. The real seconds count on whole milliseconds: the
  // factor 3600 would magnify the rounding of a TDateTime near 2024, 0.6
  // microseconds, to about 2 milliseconds, and show 21:00:09.
  const TMoonInfoTick fast = model.Tick(start + 10 * second, -60, kEnglish);
  EXPECT_NEAR((fast.Universal - At(2024, 1, 1, 21, 0, 10)) * 86400, 0, 0.0005);
  EXPECT_EQ(fast[TMoonInfoLabel::Utc], "21:00:10 1 January 2024");
  EXPECT_EQ(fast[TMoonInfoLabel::Local], "");

  model.ToggleFastMode(start + 11 * second);
  EXPECT_FALSE(model.FastMode());
  EXPECT_EQ(model.FastModeStart(), start + 11 * second);
  const TMoonInfoTick real = model.Tick(start + 12 * second, -60, kEnglish);
  EXPECT_EQ(real[TMoonInfoLabel::Utc], "11:00:12 1 January 2024");
  EXPECT_EQ(real[TMoonInfoLabel::Local], "12:00:12 1 January 2024");
}

// The picture is redrawn when the rounded percentage differs from the one
// last drawn. Creation compares with 0 and then stores 199, so the second
// tick always draws.
TEST(MoonInfoModel, RedrawOnlyWhenThePercentageChanges) {
  const TDateTime minute = 1.0 / 1440;
  const TDateTime waxing = At(2024, 1, 15);  // about 18 %, changing by one percent in a few hours
  TMoonInfoModel model;
  const TMoonInfoTick first = model.Create(waxing, 0, kEnglish);
  EXPECT_TRUE(first.Redraw);
  EXPECT_EQ(model.LastPercent(), kNoPercentDrawn);
  const TMoonInfoTick second = model.Tick(waxing + minute, 0, kEnglish);
  EXPECT_TRUE(second.Redraw);
  EXPECT_EQ(model.LastPercent(), second.Percent);
  EXPECT_FALSE(model.Tick(waxing + 2 * minute, 0, kEnglish).Redraw);
  const TMoonInfoTick later = model.Tick(waxing + 0.5, 0, kEnglish);
  EXPECT_NE(later.Percent, second.Percent);
  EXPECT_TRUE(later.Redraw);
  EXPECT_EQ(model.LastPercent(), later.Percent);

  // At new moon the first tick shows 0 % and does not draw; the next does.
  const TDateTime fresh = NextPhase(TMoonPhase::NewMoon, At(2024, 1, 1));
  TMoonInfoModel atNewMoon;
  const TMoonInfoTick dark = atNewMoon.Create(fresh, 0, kEnglish);
  EXPECT_EQ(dark.Percent, 0);
  EXPECT_FALSE(dark.Redraw);
  EXPECT_TRUE(atNewMoon.Tick(fresh + minute, 0, kEnglish).Redraw);
}

}  // namespace
