#include "moonui/phase_reminder.h"

#include "astro/moonphase.h"
#include "platform/texts.h"

void TPhaseReminder::Arm(TDateTime after, const TCalendarZone* zone) {
  const TDateTime new_moon = NextPhase(TMoonPhase::NewMoon, after);
  const TDateTime full_moon = NextPhase(TMoonPhase::FullMoon, after);
  next_.Phase = full_moon < new_moon ? TMoonPhase::FullMoon : TMoonPhase::NewMoon;
  next_.Universal = std::min(new_moon, full_moon);
  next_.Local = zone ? next_.Universal - zone->BiasAt(next_.Universal) / 1440.0 : next_.Universal;
}

void TPhaseReminder::SetOn(bool on, TDateTime universal_now) {
  on_ = on;
  if (on) Arm(universal_now, nullptr);
}

std::optional<TPrincipalPhase> TPhaseReminder::Tick(TDateTime universal_now, const TCalendarZone& zone) {
  if (!on_) return std::nullopt;
  std::optional<TPrincipalPhase> due;
  // After a long sleep several may have passed: only one still within the
  // hour is told.
  while (universal_now >= next_.Universal) {
    if (universal_now - next_.Universal <= kLateness) {
      due = next_;
      due->Local = next_.Universal - zone.BiasAt(next_.Universal) / 1440.0;
    }
    // A second past the instant: NextPhase gives instants at or after it.
    Arm(next_.Universal + 1.0 / 86400, &zone);
  }
  return due;
}

std::string PhaseNoticeText(const TPrincipalPhase& phase) {
  return WithArgs(Translated("PhaseReminder", "%1 now, %2"),
                  {Translated("LunarCalendar", PhaseName(phase.Phase)), FormatDateTime("hh:nn", phase.Local)});
}
