// Reading and stepping the PC clock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

// The largest step the clock takes, either way: a century. Beyond it the
// offset is no clock error but a broken reading.
constexpr std::int64_t kMaxStepNs = 100LL * 366 * 86400 * 1'000'000'000;

class TSystemClock {
public:
  // Told of every step made through the clock, after it was made, on the
  // thread that made it: the offset, nanoseconds (positive: the clock went
  // forward).
  using TStepListener = std::function<void(std::int64_t offset_ns)>;

  // A listener that is told while this lives. The clock must outlive it.
  class TStepSubscription {
  public:
    TStepSubscription() = default;
    TStepSubscription(TStepSubscription&& other) noexcept
        : clock_(std::exchange(other.clock_, nullptr)), id_(other.id_) {}
    TStepSubscription& operator=(TStepSubscription&& other) noexcept;
    TStepSubscription(const TStepSubscription&) = delete;
    TStepSubscription& operator=(const TStepSubscription&) = delete;
    ~TStepSubscription();

  private:
    friend class TSystemClock;
    TStepSubscription(TSystemClock* clock, int id) : clock_(clock), id_(id) {}
    TSystemClock* clock_ = nullptr;
    int id_ = 0;
  };

  TSystemClock() = default;
  TSystemClock(const TSystemClock&) = delete;
  TSystemClock& operator=(const TSystemClock&) = delete;
  virtual ~TSystemClock();

  // The local date and time.
  virtual TDateTime Now() = 0;
  // Steps the clock by `offset_ns` from its own reading at the moment of
  // the step: never through local date fields, which the repeated hour of a
  // daylight-saving night makes ambiguous. Throws ESystemClockError when the
  // clock was not set (nothing is told then); a step beyond kMaxStepNs is
  // refused before anything is asked.
  void Step(std::int64_t offset_ns);
  // A step of this clock made elsewhere (by the program run as
  // administrator): told to the listeners as one made here would be.
  void Stepped(std::int64_t offset_ns);
  // Whether a set may ask the user for the right to set (the system's
  // password dialog); yes until told otherwise. A set nobody asked for, the
  // background check's, may not: it is refused instead.
  virtual void SetMayAsk(bool) {}

  [[nodiscard]] TStepSubscription OnStep(TStepListener listener);

protected:
  // The step itself; throws ESystemClockError when the clock was not set.
  virtual void StepBy(std::int64_t offset_ns) = 0;

private:
  void Unsubscribe(int id);

  std::mutex mutex_;
  int next_id_ = 0;
  std::vector<std::pair<int, TStepListener>> listeners_;
};

// The PC clock read but never stepped: every step is refused with `reason`.
// The command line's, which only reads, and the tray program's with
// ORVALE_CLOCK=readonly.
class TReadOnlyClock final : public TSystemClock {
public:
  explicit TReadOnlyClock(std::string reason) : reason_(std::move(reason)) {}
  TDateTime Now() override;

protected:
  void StepBy(std::int64_t offset_ns) override;

private:
  std::string reason_;
};

// `unix_ns` + `offset_ns`, or false when the sum leaves 1970 to 2255 (what
// nanoseconds since 1970 hold) or the offset is beyond kMaxStepNs.
bool StepTarget(std::int64_t unix_ns, std::int64_t offset_ns, std::int64_t& target_ns);

#ifdef _WIN32
// A UTC instant as the system's SYSTEMTIME has it.
struct TUtcFields {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// The clock through the system's time services: read as
// GetSystemTimePreciseAsFileTime, stepped with SetSystemTime from UTC
// (which needs the right to change the system time, switched on first; a
// refusal is an ESystemClockError with the system's message, or for a
// missing right the reason and what to do). Never under Wine, where the
// system's clock is the Linux machine's. Now() is local time by the zone's
// rules.
class TWindowsClock final : public TSystemClock {
public:
  // FILETIME ticks: 100 ns since 1601 UTC.
  using TReadTicks = std::function<std::int64_t()>;
  // Sets the clock to the fields; 0 or the system's error code.
  using TSetUtc = std::function<unsigned long(const TUtcFields&)>;

  // Tests give stand-ins for both: under Wine, run as root, a real
  // SetSystemTime sets the machine's clock.
  explicit TWindowsClock(TReadTicks read = SystemTicks, TSetUtc set = SetSystemUtc);
  TDateTime Now() override;

  static std::int64_t SystemTicks();
  static unsigned long SetSystemUtc(const TUtcFields& utc);
  // How often this process has asked the system to set its clock (past the
  // refusal under Wine): the tests' guard that none ever does under Wine.
  static int SystemSetAttempts();

protected:
  void StepBy(std::int64_t offset_ns) override;

private:
  TReadTicks read_;
  TSetUtc set_;
};
#else
// True if this process may set the clock itself (CAP_SYS_TIME in its
// effective set).
bool ProcessMaySetClock();

// The real-time clock (CLOCK_REALTIME) as a direct step reads and sets it,
// in nanoseconds since 1970 UTC. Tests give a stand-in: no test ever sets
// this machine's clock.
struct TRealTimeClock {
  std::function<std::int64_t()> Read;  // clock_gettime
  // clock_settime: 0, or the errno of the failure (EPERM: the process may
  // not set the clock).
  std::function<int(std::int64_t unix_ns)> Set;
};
// clock_gettime and clock_settime on CLOCK_REALTIME.
TRealTimeClock SystemRealTimeClock();

// One reading of the clock, and the clock set to that reading plus the
// offset at once: 0, or the errno of the failure (EINVAL for a target out
// of range).
int StepRealTime(std::int64_t offset_ns, const TRealTimeClock& clock);
#endif
