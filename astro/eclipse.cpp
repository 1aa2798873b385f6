// Solar and lunar eclipses (chapter 54): the mean new or full moon of a
// lunation (chapter 49), a quick test on the argument of latitude, the time
// of greatest eclipse from sixteen periodic terms, and gamma and u, which
// decide the kind.
#include "astro/eclipse.h"

#include <cmath>

#include "astro/events_detail.h"
#include "astro/moonphase.h"

astro_detail::TEclipseEvaluation astro_detail::EvaluateEclipse(std::int32_t n, bool solar) {
  Extended k, JDE, M, Mp, F, Omega, E;
  MeanPhaseElementsOfLunation(solar ? TMoonPhase::NewMoon : TMoonPhase::FullMoon, n, k, JDE, M, Mp, F, Omega, E);
  const Extended T = k * (1.0L / 1236.85L);

  TEclipseEvaluation r;
  r.JDE = JDE;
  // Too far from a node for any eclipse (exactly 0.36 goes on).
  if (std::fabs(SinDeg(F)) > 0.36L) return r;
  r.QuickTestPassed = true;

  const Extended F1 = F - 0.02665L * SinDeg(Omega);
  const Extended A1 = 299.77L + 0.107408L * k - 0.009173L * T * T;

  // Time of greatest eclipse; the first two coefficients differ between the
  // sun and the moon.
  r.JDE += (solar ? -0.4075L : -0.4065L) * SinDeg(Mp) + (solar ? 0.1721L : 0.1727L) * E * SinDeg(M) +
           0.0161L * SinDeg(2 * Mp) - 0.0097L * SinDeg(2 * F1) + 0.0073L * E * SinDeg(Mp - M) -
           0.0050L * E * SinDeg(Mp + M) - 0.0023L * SinDeg(Mp - 2 * F1) + 0.0021L * E * SinDeg(2 * M) +
           0.0012L * SinDeg(Mp + 2 * F1) + 0.0006L * E * SinDeg(2 * Mp + M) - 0.0004L * SinDeg(3 * Mp) -
           0.0003L * E * SinDeg(M + 2 * F1) + 0.0003L * SinDeg(A1) - 0.0002L * E * SinDeg(M - 2 * F1) -
           0.0002L * E * SinDeg(2 * Mp - M) - 0.0002L * SinDeg(Omega);

  const Extended P = 0.2070L * E * SinDeg(M) + 0.0024L * E * SinDeg(2 * M) - 0.0392L * SinDeg(Mp) +
                     0.0116L * SinDeg(2 * Mp) - 0.0073L * E * SinDeg(Mp + M) + 0.0067L * E * SinDeg(Mp - M) +
                     0.0118L * SinDeg(2 * F1);
  const Extended Q = 5.2207L - 0.0048L * E * CosDeg(M) + 0.0020L * E * CosDeg(2 * M) - 0.3299L * CosDeg(Mp) -
                     0.0060L * E * CosDeg(Mp + M) + 0.0041L * E * CosDeg(Mp - M);
  const Extended W = std::fabs(CosDeg(F1));
  r.Gamma = (P * CosDeg(F1) + Q * SinDeg(F1)) * (1 - 0.0048L * W);
  r.U = 0.0059L + 0.0046L * E * CosDeg(M) - 0.0182L * CosDeg(Mp) + 0.0004L * CosDeg(2 * Mp) - 0.0005L * CosDeg(M + Mp);
  const Extended gamma = std::fabs(r.Gamma), u = r.U;

  if (solar) {
    if (gamma < 0.9972L) {
      if (u < 0) {
        r.Kind = TEclipseKind::Total;
      } else if (u > 0.0047L) {
        r.Kind = TEclipseKind::Circular;
      } else {
        const Extended omega = 0.00464L * std::sqrt(1 - r.Gamma * r.Gamma);
        r.Kind = u < omega ? TEclipseKind::CircularTotal : TEclipseKind::Circular;
      }
    } else if (gamma > 1.5433L + u) {
      r.Kind = TEclipseKind::NoEclipse;
    } else if (gamma < 0.9972L + std::fabs(u)) {
      r.Kind = TEclipseKind::Noncentral;
    } else {
      r.Kind = TEclipseKind::Partial;
    }
  } else {
    r.UmbralMagnitude = (1.0128L - u - gamma) / 0.5450L;
    r.PenumbralMagnitude = (1.5573L + u - gamma) / 0.5450L;
    if (r.UmbralMagnitude >= 1)
      r.Kind = TEclipseKind::Total;
    else if (r.UmbralMagnitude > 0)
      r.Kind = TEclipseKind::Partial;
    else if (r.PenumbralMagnitude > 0)
      r.Kind = TEclipseKind::HalfShadow;
    else
      r.Kind = TEclipseKind::NoEclipse;
  }
  return r;
}

TEclipseKind EclipseAt(TDateTime& date, bool solar) {
  const astro_detail::TEclipseEvaluation r = astro_detail::EvaluateEclipse(LunationIndex(date), solar);
  date = DateTimeFromJulianDay(r.JDE);
  return r.Kind;
}

// The lunation of date - 28 days has its new moon before the date and its
// full moon at most about 8 days after it; from there one lunation at a time.
// Before the Gregorian calendar an instant comes back as 0, which lies after
// every such date and so ends the search.
TEclipseKind NextEclipse(TDateTime& date, bool solar) {
  std::int32_t n = LunationIndex(date - 28);
  astro_detail::TEclipseEvaluation r = astro_detail::EvaluateEclipse(n, solar);
  TDateTime instant = DateTimeFromJulianDay(r.JDE);
  while (instant < date) {
    r = astro_detail::EvaluateEclipse(++n, solar);
    instant = DateTimeFromJulianDay(r.JDE);
  }
  date = instant;
  return r.Kind;
}
