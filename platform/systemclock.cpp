#include "platform/systemclock.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

TSystemClock::~TSystemClock() = default;

std::int64_t LocalDateTimeToUnixMicroseconds(int year, int month, int day, int hour, int minute, int second,
                                             int millisecond) {
  try {
    // Checks every field (EncodeDate: years 1..9999, real days).
    EncodeDate(year, month, day);
    EncodeTime(hour, minute, second, millisecond);
  } catch (const EConvertError& e) {
    throw ESystemClockError(e.Message());
  }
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

bool ProcessMaySetClock() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  return (data[CAP_SYS_TIME / 32].effective & (1u << (CAP_SYS_TIME % 32))) != 0;
}

int SetClockDirectly(std::int64_t unix_microseconds) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(unix_microseconds / 1000000);
  ts.tv_nsec = static_cast<long>(unix_microseconds % 1000000) * 1000;
  if (ts.tv_nsec < 0) {
    ts.tv_sec -= 1;
    ts.tv_nsec += 1000000000;
  }
  return ::clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : errno;
}
