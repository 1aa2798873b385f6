// Perigee and apogee of the moon (chapter 50): the mean passage of index k,
// then the periodic terms of Table 50.A.
#include "astro/apsis.h"

#include <array>
#include <cstdint>

namespace {

// One periodic term: (c0 * 0.0001 + c1 * 0.00001 * T) days times the sine of
// d * D + f * F + m * M (the book's column order D, F, M).
struct TApsisTerm {
  std::int8_t d, f, m;
  std::int32_t c0, c1;
};

constexpr std::array<TApsisTerm, 60> kPerigeeTerms = {{
    {2, 0, 0, -16769, 0}, {4, 0, 0, 4589, 0},  {6, 0, 0, -1856, 0},  {8, 0, 0, 883, 0},   {2, 0, -1, -773, 19},
    {0, 0, 1, 502, -13},  {10, 0, 0, -460, 0}, {4, 0, -1, 422, -11}, {6, 0, -1, -256, 0}, {12, 0, 0, 253, 0},
    {1, 0, 0, 237, 0},    {8, 0, -1, 162, 0},  {14, 0, 0, -145, 0},  {0, 2, 0, 129, 0},   {3, 0, 0, -112, 0},
    {10, 0, -1, -104, 0}, {16, 0, 0, 86, 0},   {12, 0, -1, 69, 0},   {5, 0, 0, 66, 0},    {2, 2, 0, -53, 0},
    {18, 0, 0, -52, 0},   {14, 0, -1, -46, 0}, {7, 0, 0, -41, 0},    {2, 0, 1, 40, 0},    {20, 0, 0, 32, 0},
    {1, 0, 1, -32, 0},    {16, 0, -1, 31, 0},  {4, 0, 1, -29, 0},    {9, 0, 0, 27, 0},    {4, 2, 0, 27, 0},
    {2, 0, -2, -27, 0},   {4, 0, -2, 24, 0},   {6, 0, -2, -21, 0},   {22, 0, 0, -21, 0},  {18, 0, -1, -21, 0},
    {6, 0, 1, 19, 0},     {11, 0, 0, -18, 0},  {8, 0, 1, -14, 0},    {4, -2, 0, -14, 0},  {6, 2, 0, -14, 0},
    {3, 0, 1, 14, 0},     {5, 0, 1, -14, 0},   {13, 0, 0, 13, 0},    {20, 0, -1, 13, 0},  {3, 0, 2, 11, 0},
    {4, 2, -2, -11, 0},   {1, 0, 2, -10, 0},   {22, 0, -1, -9, 0},   {0, 4, 0, -8, 0},    {6, -2, 0, 8, 0},
    {2, -2, 1, 8, 0},     {0, 0, 2, 7, 0},     {0, 2, -1, 7, 0},     {2, 4, 0, 7, 0},     {0, 2, -2, -6, 0},
    {2, -2, 2, -6, 0},    {24, 0, 0, 6, 0},    {4, -4, 0, 5, 0},     {2, 0, 2, 5, 0},     {1, 0, -1, -4, 0},
}};

constexpr std::array<TApsisTerm, 32> kApogeeTerms = {{
    {2, 0, 0, 4392, 0}, {4, 0, 0, 684, 0}, {0, 0, 1, 456, -11}, {2, 0, -1, 426, -11}, {0, 2, 0, 212, 0},
    {1, 0, 0, -189, 0}, {6, 0, 0, 144, 0}, {4, 0, -1, 113, 0},  {2, 2, 0, 47, 0},     {1, 0, 1, 36, 0},
    {8, 0, 0, 35, 0},   {6, 0, -1, 34, 0}, {2, -2, 0, -34, 0},  {2, 0, -2, 22, 0},    {3, 0, 0, -17, 0},
    {4, 2, 0, 13, 0},   {8, 0, -1, 11, 0}, {4, 0, -2, 10, 0},   {10, 0, 0, 9, 0},     {3, 0, 1, 7, 0},
    {0, 0, 2, 6, 0},    {2, 0, 1, 5, 0},   {2, 0, 2, 5, 0},     {6, 2, 0, 4, 0},      {6, 0, -2, 4, 0},
    {10, 0, -1, 4, 0},  {5, 0, 0, -4, 0},  {4, -2, 0, -4, 0},   {0, 2, 1, 3, 0},      {12, 0, 0, 3, 0},
    {2, 2, -1, 3, 0},   {1, 0, -1, -3, 0},
}};

// The index n that a date selects: k = (year - 1999.97) * 13.2555.
std::int32_t ApsisIndex(TDateTime date) {
  const Extended years = (date - EncodeDate(1999, 1, 1)) * (1.0L / 365.25L);
  const std::int64_t n = Round((years - 0.97L) * 13.2555L);
  // The index is a signed 32-bit integer; dates of the calendar's range stay far inside it.
  if (n < INT32_MIN || n > INT32_MAX) throw EInvalidOp();
  return static_cast<std::int32_t>(n);
}

template <std::size_t N>
Extended PeriodicSum(const std::array<TApsisTerm, N>& terms, Extended T, Extended D, Extended M, Extended F) {
  Extended sum = 0;
  for (const TApsisTerm& t : terms) sum += (t.c0 * 0.0001L + t.c1 * 0.00001L * T) * SinDeg(t.d * D + t.f * F + t.m * M);
  return sum;
}

TDateTime ApsisOfIndex(bool apogee, std::int32_t n) {
  const Extended k = n + (apogee ? 0.5L : 0.0L);
  const Extended T = k * (1.0L / 1325.55L);
  const Extended T2 = T * T, T3 = T2 * T, T4 = T3 * T;
  const Extended JDE = 2451534.6698L + 27.55454988L * k - 0.0006886L * T2 - 0.000001098L * T3 + 0.0000000052L * T4;
  const Extended D = 171.9179L + 335.9106046L * k - 0.0100250L * T2 - 0.00001156L * T3 + 0.000000055L * T4;
  const Extended M = 347.3477L + 27.1577721L * k - 0.0008323L * T2 - 0.0000010L * T3;
  const Extended F = 316.6109L + 364.5287911L * k - 0.0125131L * T2 - 0.0000148L * T3;
  const Extended sum = apogee ? PeriodicSum(kApogeeTerms, T, D, M, F) : PeriodicSum(kPerigeeTerms, T, D, M, F);
  return DateTimeFromJulianDay(JDE + sum);
}

// Starts 28 days early, which always lands before the next passage, and
// steps one index at a time. Before the Gregorian calendar an instant comes
// back as 0, which lies after every such date and so ends the search.
TDateTime NextApsis(bool apogee, TDateTime date) {
  std::int32_t n = ApsisIndex(date - 28);
  TDateTime instant = ApsisOfIndex(apogee, n);
  while (instant < date) instant = ApsisOfIndex(apogee, ++n);
  return instant;
}

}  // namespace

TDateTime ApsisInstant(bool apogee, TDateTime date) { return ApsisOfIndex(apogee, ApsisIndex(date)); }

TDateTime NextPerigee(TDateTime date) { return NextApsis(false, date); }

TDateTime NextApogee(TDateTime date) { return NextApsis(true, date); }
