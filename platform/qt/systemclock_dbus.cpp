/*
 * Reads the time through the global Now() and answers each attempt to set it with an
 * ESystemClockError, which the caller has to catch.
 */
#include "platform/qt/systemclock_dbus.h"

TDBusSystemClock::TDBusSystemClock(TMaySetDirectly may_set_directly, TSetDirectly set_directly)
    : may_set_directly_(std::move(may_set_directly)), set_directly_(std::move(set_directly)) {}
TDateTime TDBusSystemClock::Now() { return ::Now(); }
void TDBusSystemClock::SetLocalDateTime(int, int, int, int, int, int, int) {
  throw ESystemClockError("not implemented");
}
void SetTimeThroughTimedated(std::int64_t) { throw ESystemClockError("not implemented"); }
