// In every test program on Windows: under Wine the system's clock is this
// machine's own, so a test fails when anything in it asked the system to
// set the clock, or when the clock moved against the time since boot.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>

#include "fixtures/wine.h"
#include "platform/systemclock.h"

namespace {

// The wall clock less the time since boot, in 100 ns: a step of the clock
// changes it, time going on does not.
std::int64_t WallAgainstBoot() {
  LARGE_INTEGER count{}, frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  const std::int64_t boot = count.QuadPart / frequency.QuadPart * 10'000'000 +
                            count.QuadPart % frequency.QuadPart * 10'000'000 / frequency.QuadPart;
  return TWindowsClock::SystemTicks() - boot;
}

class TWineClockGuard final : public testing::Environment {
public:
  void SetUp() override { start_ = WallAgainstBoot(); }
  void TearDown() override {
    if (!fixtures::RunsUnderWine()) return;
    EXPECT_EQ(TWindowsClock::SystemSetAttempts(), 0) << "the system was asked to set the clock under Wine";
    EXPECT_LT(std::llabs(WallAgainstBoot() - start_), 10'000'000) << "this machine's clock moved during the test";
  }

private:
  std::int64_t start_ = 0;
};

[[maybe_unused]] testing::Environment* const guard = testing::AddGlobalTestEnvironment(new TWineClockGuard);

}  // namespace
