// The real PC clock: set directly where the process may (CAP_SYS_TIME; if
// the kernel still says EPERM, as in some containers, the service is
// asked), otherwise through systemd-timedated on the system bus,
// org.freedesktop.timedate1.SetTime(usec_utc, relative = false,
// interactive = true), so polkit may ask the user. A refusal (automatic
// time sync on, not authorized, cancelled, no service) is an
// ESystemClockError carrying the service's error name and message.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/systemclock.h"

class TDBusSystemClock : public TSystemClock {
public:
  using TMaySetDirectly = std::function<bool()>;
  // Returns 0 or an errno, as SetClockDirectly.
  using TSetDirectly = std::function<int(std::int64_t unix_microseconds)>;

  // Tests pass a `may_set_directly` that answers false, so the machine's
  // clock is never set by clock_settime (we may run as root).
  explicit TDBusSystemClock(TMaySetDirectly may_set_directly = ProcessMaySetClock,
                            TSetDirectly set_directly = SetClockDirectly);

  TDateTime Now() override;
  void SetLocalDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) override;
  // The service's interactive flag: false, polkit refuses rather than asks.
  void SetMayAsk(bool may_ask) override { may_ask_ = may_ask; }

  // How long SetTime may wait for its answer, polkit's password dialog
  // included.
  static constexpr int kCallTimeoutMs = 120000;

private:
  TMaySetDirectly may_set_directly_;
  TSetDirectly set_directly_;
  bool may_ask_ = true;
};

// The D-Bus call alone, on the system bus. Throws ESystemClockError.
void SetTimeThroughTimedated(std::int64_t unix_microseconds, bool interactive = true);
