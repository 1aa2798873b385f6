// Whether the kernel says a daemon keeps the clock: its synchronisation
// flag and its maximum error, as timedatectl reads them.
#include <gtest/gtest.h>
#include <sys/timex.h>

#include "platform/timeservice.h"

TEST(TimeService, TheKernelSaysSynchronisedWhenUnsyncIsClearAndTheErrorIsBelow16Seconds) {
  const struct {
    const char* name;
    TKernelClockState state;
    bool synchronized;
  } cases[] = {
      {"a daemon keeps it", {true, STA_PLL, 250'000}, true},
      {"just below 16 s", {true, 0, 15'999'999}, true},
      // As the kernel starts, and where nothing disciplines the clock (a
      // chronyd -x, a program that only calls itself chronyd).
      {"unsynchronised, 16 s", {true, STA_UNSYNC, 16'000'000}, false},
      {"unsynchronised, a small error", {true, STA_UNSYNC | STA_PLL, 40'000}, false},
      // A daemon that stopped: the kernel lets the error grow to 16 s.
      {"the error ran out", {true, STA_PLL, 16'000'000}, false},
      {"a negative error", {true, 0, -1}, false},
      {"no answer", {false, 0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(KernelSaysSynchronized(c.state), c.synchronized) << c.name;
}

TEST(TimeService, TheKernelAnswersAReadingOnly) {
  const TKernelClockState state = ReadKernelClockState();
  EXPECT_TRUE(state.Known);
  EXPECT_GE(state.MaxErrorUs, 0);
}
