// The moon against the worked examples of chapter 47.
#include "astro/moonposition.h"

#include <gtest/gtest.h>

#include "support/worked.h"

namespace {

using namespace orvale_test;

// The intermediate sums are checked beside the final position, so a failure shows whether the
// series or the later steps went astray.
TEST(MoonPosition, Example1992April12WithItsSums) {
  const TDateTime t = At(1992, 4, 12);
  const TLunarSums s = LunarSums(t);
  TCelestialCoord c;
  MoonPosition(t, c);
  // The sums are in millionths of a degree for longitude and latitude and in thousandths of a
  // kilometre for distance: -3229127 gives the latitude -3.229127. The longitude is 134.290186 -
  // 1.127526 = 133.162660, and nutation brings it to 133.167270. The five angles are reduced here
  // because LunarSums may return them many turns away from 0 to 360.
  ExpectFigures("1992-04-12", {
                                  {"T", s.T, "-0.077221081"},
                                  {"L'", NormalizeDegrees(s.Lprime), "134.290186"},
                                  {"D", NormalizeDegrees(s.D), "113.842309"},
                                  {"M", NormalizeDegrees(s.M), "97.643514"},
                                  {"M'", NormalizeDegrees(s.Mprime), "5.150839"},
                                  {"F", NormalizeDegrees(s.F), "219.889726"},
                                  {"E", s.E, "1.000194"},
                                  {"longitude sum", s.SumL, "-1127526"},
                                  {"latitude sum", s.SumB, "-3229127"},
                                  {"distance sum", s.SumR, "-16590875"},
                                  {"Longitude", c.Longitude, "133.167270"},
                                  {"Latitude", c.Latitude, "-3.229127"},
                                  {"Distance", c.Distance, "368409.7"},
                                  {"RightAscension", c.RightAscension, "134.688474"},
                                  {"Declination", c.Declination, "13.768365"},
                              });
}

// At J2000 T is zero, so E is exactly 1 and each mean angle falls back to its constant term. Right
// ascension runs from -180 to 180, unlike longitude: -137.556295 is the same direction as
// 222.443705.
TEST(MoonPosition, OtherWorkedInstants) {
  TCelestialCoord j2000;
  MoonPosition(At(2000, 1, 1, 12), j2000);
  const TLunarSums s2000 = LunarSums(At(2000, 1, 1, 12));
  ExpectFigures("2000-01-01 12:00", {
                                        {"T", s2000.T, "0"},
                                        {"E", s2000.E, "1.000000"},
                                        {"Longitude", j2000.Longitude, "223.314854"},
                                        {"Latitude", j2000.Latitude, "5.171280"},
                                        {"Distance", j2000.Distance, "402444.8"},
                                        {"RightAscension", j2000.RightAscension, "-137.556295"},
                                        {"Declination", j2000.Declination, "-10.897519"},
                                    });
  // Two centuries back the E^2 terms matter.
  TCelestialCoord old;
  // T is about -1.996 here, so E squared is near 1.0100 against 1.0050 for E; near J2000 the two
  // could hardly be told apart.
  MoonPosition(At(1800, 6, 1), old);
  ExpectFigures("1800-06-01", {
                                  {"E", LunarSums(At(1800, 6, 1)).E, "1.004992"},
                                  {"Longitude", old.Longitude, "164.421879"},
                                  {"Latitude", old.Latitude, "3.473562"},
                                  {"Distance", old.Distance, "381256.3"},
                              });
}

// Far from J2000 the mean longitude runs to hundreds of thousands of
// degrees; the caller only ever sees it reduced, and the parallax untouched.
TEST(MoonPosition, LongitudeReducedParallaxUntouched) {
  // The dates lie on both sides of J2000, so the reduction meets negative as well as positive
  // multiples of a turn.
  for (TDateTime t : {At(1700, 1, 1), At(2400, 7, 15, 6), At(9999, 12, 31, 23, 59, 59)}) {
    TCelestialCoord c;
    // Set before the call, as a marker that must survive it; 0.5 is exact in binary, so plain
    // equality holds.
    c.Parallax = 0.5L;
    MoonPosition(t, c);
    EXPECT_GE(c.Longitude, 0);
    EXPECT_LT(c.Longitude, 360);
    EXPECT_GT(c.RightAscension, -180);
    EXPECT_LE(c.RightAscension, 180);
    EXPECT_EQ(c.Parallax, 0.5L);
  }
}

// The same instant asked again, right after or after another, is answered
// from the last figures: the same to the bit, and the caller's parallax kept.
TEST(MoonPosition, AnInstantAskedAgainGivesTheSameFigures) {
  const TDateTime a = At(1992, 4, 12), b = At(2024, 1, 1);
  TCelestialCoord first, other, again;
  MoonPosition(a, first);
  MoonPosition(b, other);
  // Guards against stale figures: an answer for b that merely repeated a's would otherwise pass
  // every check below.
  EXPECT_NE(other.Longitude, first.Longitude);
  // The first pass asks for a just after b, the second just after a itself.
  for (int i = 0; i < 2; ++i) {
    again.Parallax = 0.75L;
    MoonPosition(a, again);
    EXPECT_EQ(again.Longitude, first.Longitude);
    EXPECT_EQ(again.Latitude, first.Latitude);
    EXPECT_EQ(again.Distance, first.Distance);
    EXPECT_EQ(again.RightAscension, first.RightAscension);
    EXPECT_EQ(again.Declination, first.Declination);
    EXPECT_EQ(again.Parallax, 0.75L);
  }
}

}  // namespace
