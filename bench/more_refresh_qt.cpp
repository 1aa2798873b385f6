// One refresh of the More Data window: the text model's seasons, apsides,
// rise, transit and set of both bodies and the two eclipse searches, then
// the labels. It runs every 65.5 s and at every change of a field, so a
// typed latitude costs one refresh per key.
//   ./build/bench/bench_more_refresh_qt
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./build/bench/bench_more_refresh_qt
// BM_ModelOnly is the Qt-free part that `orvale more` runs too.
#include <benchmark/benchmark.h>

#include "bench/qt_bench.h"
#include "moonui/more_data_model.h"
#include "moonui/qt/More.h"
#include "platform/qt/spinedit.h"

namespace {

QApplication& App() { return BenchApp("bench_more_refresh_qt"); }

const TDateTime kStart = EncodeDate(2024, 3, 14) + EncodeTime(12, 0, 0, 0);

// Each refresh a minute later than the one before, at 52 N 13 E.
void Run(benchmark::State& state, bool shown) {
  App();
  TDateTime now = kStart;
  TMoreDataHooks hooks;
  hooks.Now = [&now] { return now; };
  hooks.TimeZoneBias = [] { return 0; };
  Tfrm_more form(hooks);
  form.SetFormatSettings(kEnglish);
  form.edt_longitude()->setValue(-13);
  form.edt_latitude()->setValue(52);
  if (shown) form.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    now += 1.0 / 1440;
    form.locationChange();
    if (shown) QCoreApplication::processEvents();
  }
}

void BM_RefreshHidden(benchmark::State& state) { Run(state, false); }
void BM_RefreshShownAndPainted(benchmark::State& state) { Run(state, true); }

void BM_ModelOnly(benchmark::State& state) {
  TMoreDataModel model(kEnglish);
  TDateTime now = kStart;
  for (auto _ : state) {
    now += 1.0 / 1440;
    model.Refresh(now, 0, 52, -13);
    benchmark::DoNotOptimize(model.Value(TMoreDataRow::SunEclipse).data());
  }
}

}  // namespace

BENCHMARK(BM_ModelOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshHidden)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshShownAndPainted)->Unit(benchmark::kMicrosecond);
