// The real PC clock: stepped directly where the process may (CAP_SYS_TIME;
// if the kernel still says EPERM, as in some containers, the service is
// asked), otherwise through systemd-timedated on the system bus,
// org.freedesktop.timedate1.SetTime(offset_usec, relative = true,
// interactive = true), so the service adds the offset to its own reading
// and polkit may ask the user. A refusal (automatic time sync on, not
// authorized, cancelled, no service) is an ESystemClockError carrying the
// service's error name and message.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/systemclock.h"

class TDBusSystemClock : public TSystemClock {
public:
  using TMaySetDirectly = std::function<bool()>;

  // Tests pass a `may_set_directly` that answers false, or a stand-in for
  // the real-time clock, so the machine's clock is never set by
  // clock_settime (we may run as root). Now() reads `realtime` too.
  explicit TDBusSystemClock(TMaySetDirectly may_set_directly = ProcessMaySetClock,
                            TRealTimeClock realtime = SystemRealTimeClock());

  TDateTime Now() override;
  // The service's interactive flag: false, polkit refuses rather than asks.
  void SetMayAsk(bool may_ask) override { may_ask_ = may_ask; }

  // How long SetTime may wait for its answer, polkit's password dialog
  // included.
  static constexpr int kCallTimeoutMs = 120000;

protected:
  void StepBy(std::int64_t offset_ns) override;

private:
  TMaySetDirectly may_set_directly_;
  TRealTimeClock realtime_;
  bool may_ask_ = true;
};

// The D-Bus call alone, on the system bus: the clock stepped by the offset
// (to the microsecond) from the service's own reading. Throws
// ESystemClockError.
void StepThroughTimedated(std::int64_t offset_ns, bool interactive = true);
