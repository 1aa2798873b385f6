// Moon position after chapter 47 of Meeus, "Astronomical Algorithms": the
// mean elements (eqs. 47.1 to 47.5), the periodic terms of Tables 47.A and
// 47.B with the eccentricity factor E (eq. 47.6), the additive terms of A1,
// A2 and A3, and the nutation and equatorial step shared with the sun.
#include "astro/moonposition.h"

#include <cstdint>
#include <cstdlib>

#include "astro/last_answer.h"
#include "astro/sun.h"

namespace {

// Multipliers of D, M, M' and F in one row of a term table.
struct TLunarArgument {
  // M does double duty: it enters the angle with its sign, and its absolute value picks the power
  // of E in LunarSums.
  std::int8_t D, M, Mprime, F;
};

// Table 47.A: longitude (sine, 0.000001 degree) and distance (cosine,
// 0.001 km).
constexpr TLunarArgument kLongitudeDistanceArgs[60] = {
    {0, 0, 1, 0},   {2, 0, -1, 0},  {2, 0, 0, 0},   {0, 0, 2, 0},   {0, 1, 0, 0},  {0, 0, 0, 2},  {2, 0, -2, 0},
    {2, -1, -1, 0}, {2, 0, 1, 0},   {2, -1, 0, 0},  {0, 1, -1, 0},  {1, 0, 0, 0},  {0, 1, 1, 0},  {2, 0, 0, -2},
    {0, 0, 1, 2},   {0, 0, 1, -2},  {4, 0, -1, 0},  {0, 0, 3, 0},   {4, 0, -2, 0}, {2, 1, -1, 0}, {2, 1, 0, 0},
    {1, 0, -1, 0},  {1, 1, 0, 0},   {2, -1, 1, 0},  {2, 0, 2, 0},   {4, 0, 0, 0},  {2, 0, -3, 0}, {0, 1, -2, 0},
    {2, 0, -1, 2},  {2, -1, -2, 0}, {1, 0, 1, 0},   {2, -2, 0, 0},  {0, 1, 2, 0},  {0, 2, 0, 0},  {2, -2, -1, 0},
    {2, 0, 1, -2},  {2, 0, 0, 2},   {4, -1, -1, 0}, {0, 0, 2, 2},   {3, 0, -1, 0}, {2, 1, 1, 0},  {4, -1, -2, 0},
    {0, 2, -1, 0},  {2, 2, -1, 0},  {2, 1, -2, 0},  {2, -1, 0, -2}, {4, 0, 1, 0},  {0, 0, 4, 0},  {4, -1, 0, 0},
    {1, 0, -2, 0},  {2, 1, 0, -2},  {0, 0, 2, -2},  {1, 1, 1, 0},   {3, 0, -2, 0}, {4, 0, -3, 0}, {2, -1, 2, 0},
    {0, 2, 1, 0},   {1, 1, -1, 0},  {2, 0, 3, 0},   {2, 0, -1, -2},
};
// Entry i belongs to row i of kLongitudeDistanceArgs, as does entry i of the distance table, so
// the three must be reordered together. A 0 holds the place of a term that the other table needs:
// the last row has no longitude part but 8752 in distance.
constexpr std::int32_t kLongitudeCoefficients[60] = {
    6288774, 1274027, 658314, 213618, -185116, -114332, 58793, 57066, 53322, 45758, -40923, -34720,
    -30383,  15327,   -12528, 10980,  10675,   10034,   8548,  -7888, -6766, -5163, 4987,   4036,
    3994,    3861,    3665,   -2689,  -2602,   2390,    -2348, 2236,  -2120, -2069, 2048,   -1773,
    -1595,   1215,    -1110,  -892,   -810,    759,     -713,  -700,  691,   596,   549,    537,
    520,     -487,    -399,   -381,   351,     -340,    330,   327,   -323,  299,   294,    0,
};
// The first entry is the M' term: with M' at 0 its cosine is 1 and it takes 20905.355 km off the
// mean distance.
constexpr std::int32_t kDistanceCoefficients[60] = {
    -20905355, -3699111, -2955968, -569925, 48888,  -3149,  246158, -152138, -170733, -204586, -129620, 108743,
    104755,    10321,    0,        79661,   -34782, -23210, -21636, 24208,   30824,   -8379,   -16675,  -12831,
    -10445,    -11650,   14403,    -7003,   0,      10056,  6322,   -9884,   5751,    0,       -4950,   4130,
    0,         -3958,    0,        3258,    2616,   -1897,  -2117,  2354,    0,       0,       -1423,   -1117,
    -1571,     -1739,    0,        -4421,   0,      0,      0,      0,       1165,    0,       0,       8752,
};

// Table 47.B: latitude (sine, 0.000001 degree).
constexpr TLunarArgument kLatitudeArgs[60] = {
    {0, 0, 0, 1},   {0, 0, 1, 1},   {0, 0, 1, -1},   {2, 0, 0, -1},  {2, 0, -1, 1},  {2, 0, -1, -1},  {2, 0, 0, 1},
    {0, 0, 2, 1},   {2, 0, 1, -1},  {0, 0, 2, -1},   {2, -1, 0, -1}, {2, 0, -2, -1}, {2, 0, 1, 1},    {2, 1, 0, -1},
    {2, -1, -1, 1}, {2, -1, 0, 1},  {2, -1, -1, -1}, {0, 1, -1, -1}, {4, 0, -1, -1}, {0, 1, 0, 1},    {0, 0, 0, 3},
    {0, 1, -1, 1},  {1, 0, 0, 1},   {0, 1, 1, 1},    {0, 1, 1, -1},  {0, 1, 0, -1},  {1, 0, 0, -1},   {0, 0, 3, 1},
    {4, 0, 0, -1},  {4, 0, -1, 1},  {0, 0, 1, -3},   {4, 0, -2, 1},  {2, 0, 0, -3},  {2, 0, 2, -1},   {2, -1, 1, -1},
    {2, 0, -2, 1},  {0, 0, 3, -1},  {2, 0, 2, 1},    {2, 0, -3, -1}, {2, 1, -1, 1},  {2, 1, 0, 1},    {4, 0, 0, 1},
    {2, -1, 1, 1},  {2, -2, 0, -1}, {0, 0, 1, 3},    {2, 1, 1, -1},  {1, 1, 0, -1},  {1, 1, 0, 1},    {0, 1, -2, -1},
    {2, 1, -1, -1}, {1, 0, 1, 1},   {2, -1, -2, -1}, {0, 1, 2, 1},   {4, 0, -2, -1}, {4, -1, -1, -1}, {1, 0, 1, -1},
    {4, 0, 1, -1},  {1, 0, -1, -1}, {4, -1, 0, -1},  {2, -2, 0, 1},
};
constexpr std::int32_t kLatitudeCoefficients[60] = {
    5128122, 280602, 277693, 173237, 55413, 46271, 32573, 17198, 9266,  8822,  8216,  4324,  4200, -3359, 2463,
    2211,    2065,   -1870,  1828,   -1794, -1749, -1565, -1491, -1475, -1410, -1344, -1335, 1107, 1021,  833,
    777,     671,    607,    596,    491,   -451,  439,   422,   421,   -366,  -351,  331,   315,  302,   -283,
    -229,    223,    223,    -220,   -220,  -185,  181,   -177,  176,   166,   -164,  132,   -119, 115,   107,
};

}  // namespace

// Evaluates the mean elements as polynomials in T, then adds up the three periodic series. The
// sums stay in the units of the tables, and the caller scales them. JulianDay gives 0 for instants
// up to 1582-10-14, so all of those share one T and one result.
TLunarSums LunarSums(TDateTime t) {
  TLunarSums s;
  // Julian centuries from Julian day 2451545.0: day 2488070.0 gives T = 1, and earlier days give a
  // negative T.
  const Extended T = (JulianDay(t) - 2451545.0L) * (1.0L / 36525.0L);
  s.T = T;
  // The angles are not reduced to one turn: at T = 1 this one is already about 481486 degrees.
  // Differences and multiples of them still give the right sine and cosine.
  s.Lprime =
      218.3164591L + T * (481267.88134236L + T * (-0.0013268L + T * (1.0L / 538841.0L - T * (1.0L / 65194000.0L))));
  s.D = 297.8502042L + T * (445267.1115168L + T * (-0.00163L + T * (1.0L / 545868.0L - T * (1.0L / 113065000.0L))));
  s.M = 357.5291092L + T * (35999.0502909L + T * (-0.0001536L + T * (1.0L / 24490000.0L)));
  s.Mprime = 134.9634114L + T * (477198.8676313L + T * (0.008997L + T * (1.0L / 69699.0L - T * (1.0L / 14712000.0L))));
  s.F = 93.2720993L + T * (483202.0175273L + T * (-0.0034029L + T * (-1.0L / 3526000.0L + T * (1.0L / 863310000.0L))));
  // E is 1 at T = 0 and 0.9974766 at T = 1.
  s.E = 1.0L + T * (-0.002516L - T * 0.0000074L);

  const Extended A1 = 119.75L + 131.849L * T;
  const Extended A2 = 53.09L + 479264.29L * T;
  const Extended A3 = 313.45L + 481266.484L * T;
  const Extended E2 = s.E * s.E;

  // The terms that depend on the sun's mean anomaly shrink with the
  // eccentricity of the Earth's orbit.
  const auto factor = [&](const TLunarArgument& a) -> Extended {
    // The sign of M does not matter here: -2 and 2 both give E squared. The tables hold only -2 to
    // 2; a row with a larger multiple would fall through to a factor of 1.
    switch (std::abs(a.M)) {
      case 1:
        return s.E;
      case 2:
        return E2;
      default:
        return 1;
    }
  };
  // The row {2, 0, -1, 0} gives 2D - M'.
  const auto argument = [&](const TLunarArgument& a) {
    return s.D * a.D + s.M * a.M + s.Mprime * a.Mprime + s.F * a.F;
  };

  // Distance goes with cosines and longitude with sines, so the two loops walk the same argument
  // rows but cannot share the trigonometric value.
  s.SumR = 0;
  for (int i = 0; i < 60; ++i) {
    const TLunarArgument& a = kLongitudeDistanceArgs[i];
    s.SumR += CosDeg(argument(a)) * kDistanceCoefficients[i] * factor(a);
  }
  s.SumL = 0;
  for (int i = 0; i < 60; ++i) {
    const TLunarArgument& a = kLongitudeDistanceArgs[i];
    s.SumL += SinDeg(argument(a)) * kLongitudeCoefficients[i] * factor(a);
  }
  // Venus, Jupiter and the flattening of the Earth.
  s.SumL += 3958 * SinDeg(A1) + 1962 * SinDeg(s.Lprime - s.F) + 318 * SinDeg(A2);

  s.SumB = 0;
  for (int i = 0; i < 60; ++i) {
    const TLunarArgument& a = kLatitudeArgs[i];
    s.SumB += SinDeg(argument(a)) * kLatitudeCoefficients[i] * factor(a);
  }
  // These additions are in the same 0.000001 degree as the table and stand outside the loop, so no
  // power of E applies to them.
  s.SumB += -2235 * SinDeg(s.Lprime) + 382 * SinDeg(A3) + 175 * SinDeg(A1 - s.F) + 175 * SinDeg(A1 + s.F) +
            127 * SinDeg(s.Lprime - s.Mprime) - 115 * SinDeg(s.Lprime + s.Mprime);
  return s;
}

namespace {

// Longitude, latitude and distance must be filled in before the last call, which works on the
// record in place.
TCelestialCoord MoonPositionAt(TDateTime t) {
  TCelestialCoord c;
  const TLunarSums s = LunarSums(t);
  // A SumL of 6288774 adds 6.288774 degrees to the mean longitude.
  c.Longitude = s.Lprime + s.SumL * 0.000001L;  // reduced by the nutation step
  c.Latitude = s.SumB * 0.000001L;
  // SumR is in thousandths of a kilometre and is mostly negative when the moon is near.
  c.Distance = 385000.56L + s.SumR * 0.001L;
  ApplyNutationAndEquatorial(c, t);
  return c;
}

}  // namespace

// Asking again for the same instant on the same thread skips the 180 series terms. Only one
// instant is kept, so a caller that alternates between two of them computes each time.
void MoonPosition(TDateTime t, TCelestialCoord& c) {
  // Being per thread, the kept answer needs no lock. The key is t alone, which is enough only
  // while MoonPositionAt depends on nothing else, such as an observer's place.
  thread_local TLastAnswer<TCelestialCoord> last;
  // Get returns a reference into last, which the next call for another instant overwrites, so it
  // is used up within this statement.
  KeepPosition(last.Get(t, [t] { return MoonPositionAt(t); }), c);
}
