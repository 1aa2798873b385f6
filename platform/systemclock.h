// Reading and setting the PC's local date and time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/sysutils.h"

// The system refused to set the clock. Message() is the reason as the
// system gave it (for the D-Bus service its error message); Name() is the
// service's error name when there is one
// ("org.freedesktop.timedate1.AutomaticTimeSyncEnabled"), else empty.
class ESystemClockError : public Exception {
public:
  explicit ESystemClockError(std::string message, std::string name = {})
      : Exception(std::move(message)), name_(std::move(name)) {}
  const std::string& Name() const noexcept { return name_; }

private:
  std::string name_;
};

class TSystemClock {
public:
  virtual ~TSystemClock();
  // The local date and time.
  virtual TDateTime Now() = 0;
  // Sets date and time of day in one step (local time, 24-hour clock,
  // millisecond 0..999). Throws ESystemClockError when the clock was not set.
  virtual void SetLocalDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) = 0;
  // Whether a set may ask the user for the right to set (the system's
  // password dialog); yes until told otherwise. A set nobody asked for, the
  // background check's, may not: it is refused instead.
  virtual void SetMayAsk(bool) {}
};

// The PC clock read but never set: every set is refused with `reason`. The
// command line's, which only reads, and the tray program's with
// ORVALE_CLOCK=readonly.
class TReadOnlyClock final : public TSystemClock {
public:
  explicit TReadOnlyClock(std::string reason) : reason_(std::move(reason)) {}
  TDateTime Now() override;
  void SetLocalDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) override;

private:
  std::string reason_;
};

// Throws ESystemClockError unless the fields name a real local date and
// time (years 1..9999, 24-hour clock, millisecond 0..999).
void CheckLocalDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);

// The local time given as fields, as microseconds since 1970 UTC, through
// the C library's time-zone rules (mktime, tm_isdst = -1: the zone decides
// whether daylight time applies). Throws ESystemClockError for fields that
// are out of range or a time the C library cannot convert.
std::int64_t LocalDateTimeToUnixMicroseconds(int year, int month, int day, int hour, int minute, int second,
                                             int millisecond);

#ifdef _WIN32
// The clock through the system's local-time service: GetLocalTime and
// SetLocalTime (which needs the right to change the system time; a refusal
// is an ESystemClockError with the system's message).
class TLocalTimeClock final : public TSystemClock {
public:
  TDateTime Now() override;
  void SetLocalDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) override;
};
#else
// True if this process may set the clock itself (CAP_SYS_TIME in its
// effective set).
bool ProcessMaySetClock();

// clock_settime(CLOCK_REALTIME). Returns 0, or the errno of the failure
// (EPERM: the process may not set the clock).
int SetClockDirectly(std::int64_t unix_microseconds);
#endif
