/*
 * Steps CLOCK_REALTIME through a replaceable pair of functions. StepRealTime takes one Read, has
 * StepTarget add the offset and hands the sum to Set; failures come back as errno values.
 * ProcessMaySetClock is a separate question that StepRealTime does not ask.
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
  // Each element holds 32 capabilities: CAP_SYS_TIME, 25, is bit 25 of element 0.
  return (data[CAP_SYS_TIME / 32].effective & (1u << (CAP_SYS_TIME % 32))) != 0;
}

TRealTimeClock SystemRealTimeClock() {
  TRealTimeClock clock;
  clock.Read = [] {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
  };
  clock.Set = [](std::int64_t unix_ns) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(unix_ns / 1'000'000'000);
    // Needs unix_ns of 0 or more, as StepTarget ensures: a negative remainder is no valid tv_nsec.
    ts.tv_nsec = static_cast<long>(unix_ns % 1'000'000'000);
    return ::clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : errno;
  };
  return clock;
}

int StepRealTime(std::int64_t offset_ns, const TRealTimeClock& clock) {
  // Read and set with nothing in between: the step is the offset, whatever
  // the zone, its daylight time or the date.
  std::int64_t target = 0;
  if (!StepTarget(clock.Read(), offset_ns, target)) return EINVAL;
  return clock.Set(target);
}
