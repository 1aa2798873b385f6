/*
 * Makes a clock step and tells its subscribers. Step checks the range, has the derived clock's
 * StepBy set the time and only then calls Stepped, so a StepBy that throws tells nobody.
 * Subscribing, leaving and telling share the listener list under mutex_. StepTarget is a separate,
 * range-checked addition.
 */
#include "platform/systemclock.h"

#include <algorithm>

TSystemClock::~TSystemClock() = default;

TDateTime TReadOnlyClock::Now() { return ::Now(); }

void TReadOnlyClock::StepBy(std::int64_t) { throw ESystemClockError(reason_); }

TSystemClock::TStepSubscription& TSystemClock::TStepSubscription::operator=(TStepSubscription&& other) noexcept {
  if (this != &other) {
    if (clock_) clock_->Unsubscribe(id_);
    clock_ = std::exchange(other.clock_, nullptr);
    // The id left in other is harmless: its null clock_ keeps it from unsubscribing.
    id_ = other.id_;
  }
  return *this;
}

TSystemClock::TStepSubscription::~TStepSubscription() {
  if (clock_) clock_->Unsubscribe(id_);
}

void TSystemClock::Step(std::int64_t offset_ns) {
  if (offset_ns > kMaxStepNs || offset_ns < -kMaxStepNs)
    throw ESystemClockError("A step of more than a century is no clock error");
  StepBy(offset_ns);
  Stepped(offset_ns);
}

void TSystemClock::Stepped(std::int64_t offset_ns) {
  // Told outside the lock: a listener may subscribe or leave.
  std::vector<TStepListener> listeners;
  {
    std::lock_guard lock(mutex_);
    for (const auto& entry : listeners_) listeners.push_back(entry.second);
  }
  // These are copies: a listener unsubscribed after they were taken is still called for this step,
  // so what it captures must live that long.
  for (const TStepListener& listener : listeners) listener(offset_ns);
}

TSystemClock::TStepSubscription TSystemClock::OnStep(TStepListener listener) {
  std::lock_guard lock(mutex_);
  const int id = ++next_id_;
  listeners_.emplace_back(id, std::move(listener));
  return {this, id};
}

void TSystemClock::Unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

bool StepTarget(std::int64_t unix_ns, std::int64_t offset_ns, std::int64_t& target_ns) {
  // Nanoseconds since 1970 reach into 2262; the clock is set no later than
  // 2255.
  constexpr std::int64_t kLastNs = 9'000'000'000'000'000'000;
  if (offset_ns > kMaxStepNs || offset_ns < -kMaxStepNs || unix_ns < 0 || unix_ns > kLastNs) return false;
  // Both bounded, so the comparisons cannot overflow.
  if (offset_ns > 0 && unix_ns > kLastNs - offset_ns) return false;
  // Reading 5 with offset -10 is refused, as 5 < 10; a sum of exactly 0 passes.
  if (offset_ns < 0 && unix_ns < -offset_ns) return false;
  target_ns = unix_ns + offset_ns;
  return true;
}
