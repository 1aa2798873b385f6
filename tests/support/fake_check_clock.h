// The background check's clocks and timer for tests: time moves when the
// test says, and the timer only remembers its delay.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "timekeeping/clockcheck.h"

class TFakeCheckClock final : public TCheckClock {
public:
  std::int64_t wall = 1'800'000'000'000;  // 2027-01-15
  std::int64_t monotonic = 5'000;
  std::int64_t WallMs() override { return wall; }
  std::int64_t MonotonicMs() override { return monotonic; }
  // Time passes awake: both clocks move.
  void Pass(std::int64_t ms) {
    wall += ms;
    monotonic += ms;
  }
};

class TFakeCheckTimer final : public TCheckTimer {
public:
  std::optional<std::int64_t> armed;  // the delay of the running timer
  int starts = 0;
  void Start(std::chrono::milliseconds delay) override {
    armed = delay.count();
    ++starts;
  }
  void Stop() override { armed.reset(); }
};
