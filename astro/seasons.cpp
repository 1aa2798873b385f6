// Equinoxes and solstices (chapter 27): a mean instant from a polynomial in
// the year (Tables 27.A and 27.B), then the periodic terms of Table 27.C.
#include "astro/seasons.h"

#include <array>

#include "astro/events_detail.h"

namespace {

// Finds the instant of an equinox or solstice in two stages. SeasonMeanInstant picks a coefficient
// table by year and evaluates a quartic, which gives a mean Julian day. SeasonStart then uses that
// day both as the base of its result and as the time argument of the periodic correction, and
// converts the sum to TDateTime. The tables are constant and no state is kept between calls.
struct TSeasonPolynomial {
  Extended a0, a1, a2, a3, a4;
};

// Rows in the order of TSeason: Winter, Spring, Summer, Autumn.
// Years -1000..999 (Table 27.A).
constexpr std::array<TSeasonPolynomial, 4> kBeforeYear1000 = {{
    {1721414.39987L, 365242.88257L, -0.00769L, -0.00933L, -0.00006L},
    {1721139.29189L, 365242.13740L, 0.06134L, 0.00111L, -0.00071L},
    {1721233.25401L, 365241.72562L, -0.05323L, 0.00907L, 0.00025L},
    {1721325.70455L, 365242.49558L, -0.11677L, -0.00297L, 0.00074L},
}};
// Years 1000..3000 (Table 27.B).
constexpr std::array<TSeasonPolynomial, 4> kFromYear1000 = {{
    {2451900.05952L, 365242.74049L, -0.06223L, -0.00823L, 0.00032L},
    {2451623.80984L, 365242.37404L, 0.05169L, -0.00411L, -0.00057L},
    {2451716.56767L, 365241.62603L, 0.00325L, 0.00888L, -0.00030L},
    {2451810.21715L, 365242.01767L, -0.11575L, 0.00337L, 0.00078L},
}};

struct TSeasonTerm {
  // Weight of the cosine in units of 0.00001 day.
  int A;
  Extended B;  // degrees
  Extended C;  // degrees per Julian century
};

// Table 27.C.
constexpr std::array<TSeasonTerm, 24> kPeriodicTerms = {{
    {485, 324.96L, 1934.136L}, {203, 337.23L, 32964.467L}, {199, 342.08L, 20.186L},   {182, 27.85L, 445267.112L},
    {156, 73.14L, 45036.886L}, {136, 171.52L, 22518.443L}, {77, 222.54L, 65928.934L}, {74, 296.72L, 3034.906L},
    {70, 243.58L, 9037.513L},  {58, 119.81L, 33718.147L},  {52, 297.17L, 150.678L},   {50, 21.02L, 2281.226L},
    {45, 247.54L, 29929.562L}, {44, 325.15L, 31555.956L},  {29, 60.93L, 4443.417L},   {18, 155.12L, 67555.328L},
    {17, 288.79L, 4562.452L},  {16, 198.04L, 62894.029L},  {14, 199.76L, 31436.921L}, {12, 95.39L, 14577.848L},
    {12, 287.11L, 31931.756L}, {12, 320.81L, 34777.259L},  {9, 227.73L, 1222.114L},   {8, 15.45L, 16859.074L},
}};

}  // namespace

Extended astro_detail::SeasonMeanInstant(std::int32_t year, TSeason season) {
  const TSeasonPolynomial* table = nullptr;
  Extended Y = 0;
  if (year >= -1000 && year <= 999) {
    table = kBeforeYear1000.data();
    // Thousands of years from year 0, whereas the later table counts from 2000: 500 gives 0.5
    // here, 2024 gives 0.024 below. Table and origin must change together.
    Y = year * 0.001L;
  } else if (year >= 1000 && year <= 3000) {
    table = kFromYear1000.data();
    Y = (year - 2000) * 0.001L;
  } else {
    throw E_OutOfAlgorithRange();
  }
  // The mask keeps the index within the four rows, so the row order must match TSeason.
  const TSeasonPolynomial& p = table[static_cast<std::size_t>(season) & 3];
  // Horner form. Autumn 2024: 2451810.21715 + 0.024 * 365242.01767, less 0.00007 from the square
  // term, is about 2460576.0255.
  return p.a0 + Y * (p.a1 + Y * (p.a2 + Y * (p.a3 + Y * p.a4)));
}

TDateTime SeasonStart(std::int32_t year, TSeason season) {
  const Extended JDE0 = astro_detail::SeasonMeanInstant(year, season);
  const Extended T = (JDE0 - 2451545.0L) * (1.0L / 36525.0L);
  const Extended W = 35999.373L * T - 2.47L;
  // Stays between 0.9673 and 1.0341, so the division below never meets zero.
  const Extended dlambda = 1.0L + 0.0334L * CosDeg(W) + 0.0007L * CosDeg(2 * W);
  Extended S = 0;
  // The weights add up to 1978, which limits the correction to about 0.0205 day, just under half
  // an hour.
  for (const TSeasonTerm& term : kPeriodicTerms) S += term.A * CosDeg(term.B + term.C * T);
  return DateTimeFromJulianDay(JDE0 + 0.00001L * S / dlambda);
}
