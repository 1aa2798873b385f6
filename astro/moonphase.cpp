// Phases of the moon after chapter 49 of Meeus, "Astronomical Algorithms":
// mean phase from the lunation index k (eqs. 49.2 to 49.7, with this
// program's own coefficients: see MeanPhaseElementsOfLunation), the periodic
// corrections of the new moon, the full moon and the quarters with the W
// term, and the fourteen planetary arguments. The instant is taken as universal time (no delta T).
#include "astro/moonphase.h"

#include <cmath>
#include <limits>

namespace {

// One periodic term: coefficient (days) * E^EPower * sin or cos of
// (Mprime * M' + M * M + F * F + Omega * Omega).
struct TPhaseTerm {
  Extended Coefficient;
  std::int8_t EPower, Mprime, M, F, Omega;
};

constexpr TPhaseTerm kNewMoonTerms[25] = {
    {-0.40720L, 0, 1, 0, 0, 0}, {0.17241L, 1, 0, 1, 0, 0},   {0.01608L, 0, 2, 0, 0, 0},    {0.01039L, 0, 0, 0, 2, 0},
    {0.00739L, 1, 1, -1, 0, 0}, {-0.00514L, 1, 1, 1, 0, 0},  {0.00208L, 2, 0, 2, 0, 0},    {-0.00111L, 0, 1, 0, -2, 0},
    {-0.00057L, 0, 1, 0, 2, 0}, {0.00056L, 1, 2, 1, 0, 0},   {-0.00042L, 0, 3, 0, 0, 0},   {0.00042L, 1, 0, 1, 2, 0},
    {0.00038L, 1, 0, 1, -2, 0}, {-0.00024L, 1, 2, -1, 0, 0}, {-0.00017L, 0, 0, 0, 0, 1},   {-0.00007L, 0, 1, 2, 0, 0},
    {0.00004L, 0, 2, 0, -2, 0}, {0.00004L, 0, 0, 3, 0, 0},   {0.00003L, 0, 1, 1, -2, 0},   {0.00003L, 0, 2, 0, 2, 0},
    {-0.00003L, 0, 1, 1, 2, 0}, {0.00003L, 0, 1, -1, 2, 0},  {-0.00002L, 0, 1, -1, -2, 0}, {-0.00002L, 0, 3, 1, 0, 0},
    {0.00002L, 0, 4, 0, 0, 0},
};

constexpr TPhaseTerm kFullMoonTerms[25] = {
    {-0.40614L, 0, 1, 0, 0, 0}, {0.17302L, 1, 0, 1, 0, 0},   {0.01614L, 0, 2, 0, 0, 0},    {0.01043L, 0, 0, 0, 2, 0},
    {0.00734L, 1, 1, -1, 0, 0}, {-0.00515L, 1, 1, 1, 0, 0},  {0.00209L, 2, 0, 2, 0, 0},    {-0.00111L, 0, 1, 0, -2, 0},
    {-0.00057L, 0, 1, 0, 2, 0}, {0.00056L, 1, 2, 1, 0, 0},   {-0.00042L, 0, 3, 0, 0, 0},   {0.00042L, 1, 0, 1, 2, 0},
    {0.00038L, 1, 0, 1, -2, 0}, {-0.00024L, 1, 2, -1, 0, 0}, {-0.00017L, 0, 0, 0, 0, 1},   {-0.00007L, 0, 1, 2, 0, 0},
    {0.00004L, 0, 2, 0, -2, 0}, {0.00004L, 0, 0, 3, 0, 0},   {0.00003L, 0, 1, 1, -2, 0},   {0.00003L, 0, 2, 0, 2, 0},
    {-0.00003L, 0, 1, 1, 2, 0}, {0.00003L, 0, 1, -1, 2, 0},  {-0.00002L, 0, 1, -1, -2, 0}, {-0.00002L, 0, 3, 1, 0, 0},
    {0.00002L, 0, 4, 0, 0, 0},
};

// First and last quarter.
constexpr TPhaseTerm kQuarterTerms[25] = {
    {-0.62801L, 0, 1, 0, 0, 0},   {0.17172L, 1, 0, 1, 0, 0},  {-0.01183L, 1, 1, 1, 0, 0},  {0.00862L, 0, 2, 0, 0, 0},
    {0.00804L, 0, 0, 0, 2, 0},    {0.00454L, 1, 1, -1, 0, 0}, {0.00204L, 2, 0, 2, 0, 0},   {-0.00180L, 0, 1, 0, -2, 0},
    {-0.00070L, 0, 1, 0, 2, 0},   {-0.00040L, 0, 3, 0, 0, 0}, {-0.00034L, 1, 2, -1, 0, 0}, {0.00032L, 1, 0, 1, 2, 0},
    {0.00032L, 1, 0, 1, -2, 0},   {-0.00028L, 2, 1, 2, 0, 0}, {0.00027L, 1, 2, 1, 0, 0},   {-0.00017L, 0, 0, 0, 0, 1},
    {-0.00005L, 0, 1, -1, -2, 0}, {0.00004L, 0, 2, 0, 2, 0},  {-0.00004L, 0, 1, 1, 2, 0},  {0.00004L, 0, 1, -2, 0, 0},
    {0.00003L, 0, 1, 1, -2, 0},   {0.00003L, 0, 0, 3, 0, 0},  {0.00002L, 0, 2, 0, -2, 0},  {0.00002L, 0, 1, -1, 2, 0},
    {-0.00002L, 0, 3, 1, 0, 0},
};

// The W correction of the quarters (cosines): added at the first quarter,
// subtracted at the last.
constexpr TPhaseTerm kQuarterW[6] = {
    {0.00306L, 0, 0, 0, 0, 0},   {-0.00038L, 1, 0, 1, 0, 0}, {0.00026L, 0, 1, 0, 0, 0},
    {-0.00002L, 0, 1, -1, 0, 0}, {0.00002L, 0, 1, 1, 0, 0},  {0.00002L, 0, 0, 0, 2, 0},
};

// Planetary arguments A_i = A0 + Ak * k + AT2 * T^2 and their coefficients
// in 0.000001 day.
struct TPlanetaryTerm {
  Extended A0, Ak, AT2;
  std::int32_t Coefficient;
};

constexpr TPlanetaryTerm kPlanetaryTerms[14] = {
    {299.77L, 0.107408L, -0.009173L, 325}, {251.88L, 0.016321L, 0L, 165}, {251.83L, 26.651886L, 0L, 164},
    {349.42L, 36.412478L, 0L, 126},        {84.66L, 18.206239L, 0L, 110}, {141.74L, 53.303771L, 0L, 62},
    {207.14L, 2.453732L, 0L, 60},          {154.84L, 7.306860L, 0L, 56},  {34.52L, 27.261239L, 0L, 47},
    {207.19L, 0.121824L, 0L, 42},          {291.34L, 1.844379L, 0L, 40},  {161.72L, 24.198154L, 0L, 37},
    {239.56L, 25.513099L, 0L, 35},         {331.55L, 3.592518L, 0L, 23},
};

constexpr Extended kLunationsPerCentury = 1236.85L;

void CheckFinite(TDateTime date) {
  if (std::isnan(date)) throw EInvalidOp();
  if (std::isinf(date)) throw EOverflow();
}

// The first instant of the Gregorian calendar: phase instants before it
// come back as 0.
bool BeforeGregorian(TDateTime date) { return date < DateTimeFromJulianDay(2299160.5L); }

struct TPhaseArguments {
  Extended E, M, Mprime, F, Omega;
};

Extended SumOf(const TPhaseTerm* terms, int count, const TPhaseArguments& a, bool cosine) {
  Extended sum = 0;
  for (int i = 0; i < count; ++i) {
    const TPhaseTerm& row = terms[i];
    const Extended arg = a.Mprime * row.Mprime + a.M * row.M + a.F * row.F + a.Omega * row.Omega;
    Extended term = row.Coefficient * (cosine ? CosDeg(arg) : SinDeg(arg));
    for (int p = 0; p < row.EPower; ++p) term *= a.E;
    sum += term;
  }
  return sum;
}

}  // namespace

std::int32_t LunationIndex(TDateTime date) {
  CheckFinite(date);
  const Extended d = static_cast<Extended>(date) - EncodeDate(2000, 1, 1);
  const std::int64_t n = Round(d * (1.0L / 36525.0L) * kLunationsPerCentury);
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) throw EInvalidOp();
  return static_cast<std::int32_t>(n);
}

// The mean elements' coefficients (JDE's 2451550.09765 + 29.530588853 k +
// 0.0001337 T^2, M's 29.10535669 k, M' 0.0107438 T^2, F's 390.67050274 k,
// Omega's 1.5637558 k and their T terms) are the ones this program has always
// used. Other printings of the same formulas differ in the last digits (the
// book's second edition has 2451550.09766 + 29.530588861 k + 0.00015437 T^2,
// for one): these are kept on purpose, since every phase instant, eclipse
// and moon age the program shows must stay as it was. Do not "correct" them.
void MeanPhaseElementsOfLunation(TMoonPhase phase, std::int32_t n, Extended& k, Extended& JDE, Extended& M,
                                 Extended& Mprime, Extended& F, Extended& Omega, Extended& E) {
  k = n + 0.25L * static_cast<int>(phase);
  const Extended T = k * (1.0L / kLunationsPerCentury);
  const Extended T2 = T * T;
  JDE = 2451550.09765L + 29.530588853L * k + T2 * (0.0001337L + T * (-0.000000150L + T * 0.00000000073L));
  M = 2.5534L + 29.10535669L * k + T2 * (-0.0000218L - T * 0.00000011L);
  Mprime = 201.5643L + 385.81693528L * k + T2 * (0.0107438L + T * (0.00001239L - T * 0.000000058L));
  F = 160.7108L + 390.67050274L * k + T2 * (-0.0016341L + T * (-0.00000227L + T * 0.000000011L));
  Omega = 124.7746L - 1.5637558L * k + T2 * (0.0020691L + T * 0.00000215L);
  E = 1 + T * (-0.002516L - T * 0.0000074L);
}

void MeanPhaseElements(TMoonPhase phase, TDateTime date, Extended& k, Extended& JDE, Extended& M, Extended& Mprime,
                       Extended& F, Extended& Omega, Extended& E) {
  MeanPhaseElementsOfLunation(phase, LunationIndex(date), k, JDE, M, Mprime, F, Omega, E);
}

TDateTime PhaseInstant(TMoonPhase phase, TDateTime date) {
  Extended k, JDE;
  TPhaseArguments a;
  MeanPhaseElements(phase, date, k, JDE, a.M, a.Mprime, a.F, a.Omega, a.E);
  const Extended T = k * (1.0L / kLunationsPerCentury);

  Extended C = 0;
  switch (phase) {
    case TMoonPhase::NewMoon:
      C = SumOf(kNewMoonTerms, 25, a, false);
      break;
    case TMoonPhase::FullMoon:
      C = SumOf(kFullMoonTerms, 25, a, false);
      break;
    case TMoonPhase::FirstQuarter:
      C = SumOf(kQuarterTerms, 25, a, false) + SumOf(kQuarterW, 6, a, true);
      break;
    case TMoonPhase::LastQuarter:
      C = SumOf(kQuarterTerms, 25, a, false) - SumOf(kQuarterW, 6, a, true);
      break;
  }

  Extended A = 0;
  for (const TPlanetaryTerm& row : kPlanetaryTerms)
    A += row.Coefficient * 0.000001L * SinDeg(row.A0 + row.Ak * k + row.AT2 * T * T);

  return DateTimeFromJulianDay(JDE + C + A);
}

// The probe moves by 28 days, less than a lunation, so no instant of the
// phase is passed over. Instants before the Gregorian calendar come back as
// 0, which lies after every such date: the backward search stops at the
// first of them and returns 0 instead of stepping back for ever.
TDateTime PreviousPhase(TMoonPhase phase, TDateTime date) {
  CheckFinite(date);
  TDateTime t = date + 28;
  TDateTime result = t;
  while (result > date) {
    result = PhaseInstant(phase, t);
    if (result == 0) return 0;
    t -= 28;
  }
  return result;
}

// For a date before the Gregorian calendar the first probe's 0 ends the
// search at once. For a later date a 0 only means the probe still lies in a
// lunation before the calendar, and the search goes on.
TDateTime NextPhase(TMoonPhase phase, TDateTime date) {
  CheckFinite(date);
  const bool gregorian = !BeforeGregorian(date);
  TDateTime t = date - 28;
  TDateTime result = t;
  while (result < date || (result == 0 && gregorian)) {
    result = PhaseInstant(phase, t);
    t += 28;
  }
  return result;
}

std::int32_t LunationNumber(TDateTime date) {
  const TDateTime p = PreviousPhase(TMoonPhase::NewMoon, date);
  const TDateTime origin = DateTimeFromJulianDay(2423436.0L);  // 1923-01-16 12:00
  return static_cast<std::int32_t>(Round((p - origin) * (1.0L / 29.530589L)) + 1);
}
