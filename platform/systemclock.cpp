#include "platform/systemclock.h"

#include <cerrno>
#include <ctime>

TSystemClock::~TSystemClock() = default;

TDateTime TReadOnlyClock::Now() { return ::Now(); }

void TReadOnlyClock::SetLocalDateTime(int, int, int, int, int, int, int) { throw ESystemClockError(reason_); }

void CheckLocalDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  try {
    // Checks every field (EncodeDate: years 1..9999, real days).
    EncodeDate(year, month, day);
    EncodeTime(hour, minute, second, millisecond);
  } catch (const EConvertError& e) {
    throw ESystemClockError(e.Message());
  }
}

std::int64_t LocalDateTimeToUnixMicroseconds(int year, int month, int day, int hour, int minute, int second,
                                             int millisecond) {
  CheckLocalDateTime(year, month, day, hour, minute, second, millisecond);
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // the zone's rules decide
  errno = 0;
  const time_t t = std::mktime(&tm);
  if (t == static_cast<time_t>(-1) && errno != 0) throw ESystemClockError("The local time cannot be converted");
  return static_cast<std::int64_t>(t) * 1000000 + static_cast<std::int64_t>(millisecond) * 1000;
}
