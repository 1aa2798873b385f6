// The lunar calendar: one month's grid (phase at noon, moon rise and set,
// principal phases), one day's details, and a month of both, which is what
// the window computes on a month or place change.
#include "moonui/lunar_calendar.h"

#include <benchmark/benchmark.h>

namespace {

const TCalendarPlace kBerlin{52, -13};
const TCalendarZone kZone{[](TDateTime) { return -120; }, "Europe/Berlin"};

void BM_MonthGrid(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ComputeMonth(2023, 8, kBerlin, kZone, 1));
}
BENCHMARK(BM_MonthGrid)->Unit(benchmark::kMillisecond);

void BM_DayDetails(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ComputeDay(2023, 8, 28, kBerlin, kZone));
}
BENCHMARK(BM_DayDetails)->Unit(benchmark::kMicrosecond);

// 30 days of rise, set, twilight and phase: the grid and every day's details.
void BM_MonthWithEveryDaysDetails(benchmark::State& state) {
  for (auto _ : state) {
    TLunarCalendar calendar(kBerlin, kZone);
    benchmark::DoNotOptimize(calendar.Month(2023, 8, 1));
    for (int day = 1; day <= 30; ++day) benchmark::DoNotOptimize(calendar.Day(2023, 8, day));
  }
}
BENCHMARK(BM_MonthWithEveryDaysDetails)->Unit(benchmark::kMillisecond);

}  // namespace
