// "&Tell me at new and full moon": which new or full moon to tell of at a
// tick. One notice at the instant of each; a phase whose instant passed
// more than an hour before the tick that sees it (the machine slept, the
// program was not running) is let go untold.
#pragma once

#include <optional>
#include <string>

#include "moonui/lunar_calendar.h"

class TPhaseReminder {
public:
  static constexpr TDateTime kLateness = 1.0 / 24;

  // Switched on or off; on, it waits for the first new or full moon after
  // `universal_now`.
  void SetOn(bool on, TDateTime universal_now);
  bool On() const { return on_; }

  // The tick at universal_now: the phase to tell of now, if any.
  std::optional<TPrincipalPhase> Tick(TDateTime universal_now, const TCalendarZone& zone);
  // The next phase it waits for (while on).
  const TPrincipalPhase& Next() const { return next_; }

private:
  void Arm(TDateTime after, const TCalendarZone* zone);

  bool on_ = false;
  TPrincipalPhase next_{};
};

// "Full moon now, 01:29": the phase's local time.
std::string PhaseNoticeText(const TPrincipalPhase& phase);
