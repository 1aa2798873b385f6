// Waiting in a test for what another thread brings about: always with a
// bound, so a fault shows as a failed assertion instead of a hang.
#pragma once

#include <chrono>
#include <thread>

namespace orvale_test {

// Polls `condition` until it holds or `limit` has passed; whether it held.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace orvale_test
