// The sun, the nutation and the equatorial step against the worked examples
// of chapters 22 and 25.
#include "astro/sun.h"

#include <gtest/gtest.h>

#include "support/worked.h"

namespace {

using namespace orvale_test;

// Follows the sun from its orbital elements through nutation to equatorial coordinates. The dated
// examples compare results as printed figures; the first also calls SolarElements and Nutation at
// the same instant to expose intermediate values. The last two tests check instead which fields of
// the caller's TCelestialCoord are written and which survive.
TEST(SunPosition, Example1992October13) {
  const TDateTime t = At(1992, 10, 13);
  TCelestialCoord c;
  SunPosition(t, c);
  const TSolarElements s = SolarElements(t);
  const TNutation n = Nutation(t);
  // Nutation comes in degrees, hence the factor 3600 to arcseconds. Right ascension is signed:
  // -161.620403 and 198.379597 are the same direction, one turn apart.
  ExpectFigures("1992-10-13", {
                                  {"L", s.TrueLongitude, "199.90987"},
                                  {"e", s.Eccentricity, "0.0167117"},
                                  {"R", s.RadiusVector, "0.9976620"},
                                  {"Distance", c.Distance, "149248102"},
                                  {"dpsi", n.Longitude * 3600, "15.908"},
                                  {"eps", n.TrueObliquity, "23.440144"},
                                  {"Longitude", c.Longitude, "199.907649"},
                                  {"RightAscension", c.RightAscension, "-161.620403"},
                                  {"RightAscension + 360", c.RightAscension + 360, "198.379597"},
                                  {"Declination", c.Declination, "-7.784630"},
                              });
}

TEST(SunPosition, Example2000January1Noon) {
  // This is the epoch J2000.0, Julian Day 2451545.0.
  const TDateTime t = At(2000, 1, 1, 12);
  TCelestialCoord c;
  SunPosition(t, c);
  const TNutation n = Nutation(t);
  ExpectFigures("2000-01-01 12:00", {
                                        {"Longitude", c.Longitude, "280.362889"},
                                        {"Distance", c.Distance, "147100849"},
                                        {"RightAscension", c.RightAscension, "-78.728126"},
                                        {"Declination", c.Declination, "-23.033136"},
                                        {"dpsi", n.Longitude * 3600, "-13.922"},
                                        {"deps", n.Obliquity * 3600, "-5.775"},
                                        {"eps", n.TrueObliquity, "23.437687"},
                                    });
}

TEST(Nutation, Example1987April10) {
  const TNutation n = Nutation(At(1987, 4, 10));
  ExpectFigures("1987-04-10", {
                                  {"dpsi", n.Longitude * 3600, "-3.791"},
                                  {"deps", n.Obliquity * 3600, "9.442"},
                                  {"eps", n.TrueObliquity, "23.443569"},
                              });
}

TEST(SunPosition, LatitudeIsZeroAndParallaxUntouched) {
  const TDateTime t = At(1992, 10, 13);
  TCelestialCoord c;
  // Nonzero seeds tell a write from an omission: the 5 must become 0 and the 0.25 must survive.
  c.Latitude = 5;
  c.Parallax = 0.25L;
  SunPosition(t, c);
  EXPECT_EQ(c.Latitude, 0);
  EXPECT_EQ(c.Parallax, 0.25L);
  const Extended eps = Nutation(t).TrueObliquity;
  // At latitude 0, sin(declination) = sin(obliquity) * sin(longitude): 0.3978 * -0.3405 = -0.1355,
  // or about -7.785 degrees.
  EXPECT_NEAR(double(c.Declination), double(ArcSinDeg(SinDeg(eps) * SinDeg(c.Longitude))), 1e-12);
}

// The step adds the nutation to any longitude, however far outside one
// turn, and reduces it; latitude, distance and parallax stay as they are.
TEST(ApplyNutationAndEquatorial, ReducesTheLongitudeAndKeepsTheRest) {
  const TDateTime t = At(1992, 10, 13);
  const Extended dpsi = Nutation(t).Longitude;  // +15.9"
  // The inputs lie inside one turn, two turns above, one below, and just short of 360. The last
  // needs the reduction after the addition: with dpsi about 0.0044, 359.9978 becomes 360.0022 and
  // then 0.0022.
  const struct {
    Extended longitude, expected;
  } cases[] = {{10, 10 + dpsi}, {720 + 10, 10 + dpsi}, {-350, 10 + dpsi}, {360 - dpsi / 2, dpsi / 2}};
  for (const auto& k : cases) {
    TCelestialCoord c;
    c.Longitude = k.longitude;
    c.Latitude = -3;
    c.Distance = 400000;
    c.Parallax = 0.9L;
    ApplyNutationAndEquatorial(c, t);
    // The tolerance absorbs rounding from adding and removing whole turns, yet is far below dpsi,
    // so a missing nutation still fails.
    EXPECT_NEAR(double(c.Longitude), double(k.expected), 1e-9) << double(k.longitude);
    EXPECT_EQ(c.Latitude, -3);
    EXPECT_EQ(c.Distance, 400000);
    // The L suffix matters on both sides: 0.9 has no exact binary form, so a plain double could
    // compare unequal.
    EXPECT_EQ(c.Parallax, 0.9L);
  }
}

}  // namespace
