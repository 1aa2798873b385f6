// The event routines of the astronomy engine and one whole More Data refresh.
#include <benchmark/benchmark.h>

#include "astro/apsis.h"
#include "astro/eclipse.h"
#include "astro/risesettransit.h"
#include "astro/seasons.h"
#include "moonui/more_data_model.h"

namespace {

// Times the event searches one by one and then a complete model refresh, all from fixed inputs, so
// every iteration repeats the same calculation. DoNotOptimize keeps the compiler from dropping
// results that nothing else reads.
const TDateTime kDay = EncodeDate(2024, 3, 1);
const TDateTime kNow = EncodeDate(2024, 3, 1) + EncodeTime(15, 20, 0, 0);

// The routine is a template argument, so one body serves all six events.
template <TDateTime (*Operation)(TDateTime, Extended, Extended)>
void BM_Event(benchmark::State& state) {
  // Latitude, then longitude counted positive to the west: 48 north, 2 east.
  for (auto _ : state) benchmark::DoNotOptimize(Operation(kDay, 48, -2));
}
BENCHMARK(BM_Event<SunRise>)->Name("SunRise");
BENCHMARK(BM_Event<SunTransit>)->Name("SunTransit");
BENCHMARK(BM_Event<SunSet>)->Name("SunSet");
BENCHMARK(BM_Event<MoonRise>)->Name("MoonRise");
BENCHMARK(BM_Event<MoonTransit>)->Name("MoonTransit");
BENCHMARK(BM_Event<MoonSet>)->Name("MoonSet");

void BM_SeasonStart(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SeasonStart(2024, TSeason::Autumn));
}
BENCHMARK(BM_SeasonStart);

void BM_NextPerigee(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(NextPerigee(kNow));
}
BENCHMARK(BM_NextPerigee);

void BM_NextEclipse(benchmark::State& state) {
  for (auto _ : state) {
    // Set anew on each pass, so every search starts from kNow even if the call changes its
    // argument.
    TDateTime date = kNow;
    benchmark::DoNotOptimize(NextEclipse(date, true));
    benchmark::DoNotOptimize(date);
  }
}
BENCHMARK(BM_NextEclipse);

// Seasons, perigee and apogee, six events (with their neighbour days where
// needed) and both eclipse searches.
void BM_MoreDataRefresh(benchmark::State& state) {
  // Built once outside the loop, so construction is not timed.
  TMoreDataModel model(TFormatSettings::English());
  for (auto _ : state) {
    model.Refresh(kNow, -60, 48, -2);
    benchmark::DoNotOptimize(model.Value(TMoreDataRow::SunEclipse).data());
  }
}
BENCHMARK(BM_MoreDataRefresh);

}  // namespace
