// The engine's position and phase routines and one whole tick of the Moon
// information window's text model. A tick runs once a second for the life
// of the program, so it must cost well under a millisecond.
#include <benchmark/benchmark.h>

#include "astro/moonage.h"
#include "astro/moonphase.h"
#include "astro/moonposition.h"
#include "astro/sun.h"
#include "moonui/moon_info_model.h"

namespace {

// Successive calls move the instant, so no call sees the same input twice.
const TDateTime kStart = EncodeDate(2024, 1, 1) + EncodeTime(13, 27, 5, 0);
constexpr TDateTime kStep = 1.0 / 86400;

void BM_SunPosition(benchmark::State& state) {
  TDateTime t = kStart;
  for (auto _ : state) {
    TCelestialCoord c;
    SunPosition(t, c);
    benchmark::DoNotOptimize(c);
    t += kStep;
  }
}
BENCHMARK(BM_SunPosition);

void BM_MoonPosition(benchmark::State& state) {
  TDateTime t = kStart;
  for (auto _ : state) {
    TCelestialCoord c;
    MoonPosition(t, c);
    benchmark::DoNotOptimize(c);
    t += kStep;
  }
}
BENCHMARK(BM_MoonPosition);

void BM_MoonAge(benchmark::State& state) {
  TDateTime t = kStart;
  for (auto _ : state) {
    benchmark::DoNotOptimize(MoonAge(t));
    t += kStep;
  }
}
BENCHMARK(BM_MoonAge);

void BM_NextPhase(benchmark::State& state) {
  TDateTime t = kStart;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NextPhase(TMoonPhase::FullMoon, t));
    t += 0.37;  // through every part of the lunation
  }
}
BENCHMARK(BM_NextPhase);

void BM_LunationNumber(benchmark::State& state) {
  TDateTime t = kStart;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LunationNumber(t));
    t += 0.37;
  }
}
BENCHMARK(BM_LunationNumber);

void BM_MoonInfoTick(benchmark::State& state) {
  const TFormatSettings settings = TFormatSettings::English();
  TMoonInfoModel model;
  TDateTime now = kStart;
  model.Create(now, -60, settings);
  for (auto _ : state) {
    now += kStep;
    benchmark::DoNotOptimize(model.Tick(now, -60, settings));
  }
}
BENCHMARK(BM_MoonInfoTick)->Unit(benchmark::kMicrosecond);

}  // namespace
