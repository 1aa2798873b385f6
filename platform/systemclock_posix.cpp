/*
 * Asks the kernel whether this process may set the clock, and sets it from Unix microseconds.
 */
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/systemclock.h"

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
  // Division truncates towards zero: -1 gives 0 s and -1000 ns, which the borrow turns into -1 s
  // and 999999000 ns.
  if (ts.tv_nsec < 0) {
    ts.tv_sec -= 1;
    ts.tv_nsec += 1000000000;
  }
  return ::clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : errno;
}
