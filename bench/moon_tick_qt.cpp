// One tick of the Moon information window: every label from the text
// model, and on a change of the rounded percentage the phase picture, the
// icon (16, 32 and 64 drawings), the program's window icon and the tooltip.
//   ./build/bench/bench_moon_tick_qt
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./build/bench/bench_moon_tick_qt
// Compare with bench_clock_tick_qt, the other one-second tick.
#include <benchmark/benchmark.h>

#include <QSystemTrayIcon>
#include <QTimer>

#include "astro/qt/tmoon.h"
#include "bench/qt_bench.h"
#include "moonui/qt/main.h"

namespace {

QApplication& App() { return BenchApp("bench_moon_tick_qt"); }

constexpr double kSecond = 1.0 / 86400;

struct TWindow {
  TDateTime now = EncodeDate(2024, 1, 15) + EncodeTime(12, 0, 0, 250);  // waxing, 19%
  QSystemTrayIcon tray;
  int icons = 0;
  TMainForm form;
  TWindow() : form(Hooks(this)) { form.Timer->stop(); }
  static TMoonInfoHooks Hooks(TWindow* self) {
    TMoonInfoHooks hooks;
    hooks.Now = [self] { return self->now; };
    hooks.Bias = [] { return -60; };
    hooks.BiasAt = [](TDateTime) { return -60; };
    hooks.IconChanged = [self](const QIcon& icon) {
      ++self->icons;
      self->tray.setIcon(icon);
    };
    hooks.TooltipChanged = [self](const QString& text) { self->tray.setToolTip(text); };
    hooks.Settings = &kEnglish;
    return hooks;
  }
};

// A tick in the next second, the percentage unchanged: the labels only.
void Run(benchmark::State& state, bool shown) {
  App();
  TWindow w;
  if (shown) w.form.show();
  w.form.TimerTimer();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    w.now += kSecond;
    w.form.TimerTimer();
    if (shown) QCoreApplication::processEvents();
  }
  state.counters["redraws"] = w.icons;
}

// Every tick at another percentage: the labels, the picture, the icon, the
// window icon and the tooltip.
void RunRedrawing(benchmark::State& state, bool shown) {
  App();
  TWindow w;
  if (shown) w.form.show();
  const TDateTime base = w.now;
  w.form.TimerTimer();
  QCoreApplication::processEvents();
  bool later = false;
  const int before = w.icons;
  for (auto _ : state) {
    later = !later;
    // Half a day apart: some five percent.
    w.now = base + (later ? 0.5 : 0.0);
    w.form.TimerTimer();
    if (shown) QCoreApplication::processEvents();
  }
  state.counters["redraws/tick"] =
      benchmark::Counter(static_cast<double>(w.icons - before) / static_cast<double>(state.iterations()));
}

void BM_MoonTick_Hidden(benchmark::State& state) { Run(state, false); }
void BM_MoonTick_ShownAndPainted(benchmark::State& state) { Run(state, true); }
void BM_MoonTickWithRedraw_Hidden(benchmark::State& state) { RunRedrawing(state, false); }
void BM_MoonTickWithRedraw_ShownAndPainted(benchmark::State& state) { RunRedrawing(state, true); }

// The redraw's parts on their own.
void BM_PictureForADate(benchmark::State& state) {
  App();
  TMoon moon;
  TDateTime t = EncodeDate(2024, 1, 15);
  for (auto _ : state) {
    t += 0.01;
    moon.SetDate(t);
  }
}

void BM_PhaseIcon(benchmark::State& state) {
  App();
  TMoon moon;
  for (auto _ : state) benchmark::DoNotOptimize(moon.PhaseIcon());
}

}  // namespace

BENCHMARK(BM_MoonTick_Hidden);
BENCHMARK(BM_MoonTick_ShownAndPainted);
BENCHMARK(BM_MoonTickWithRedraw_Hidden);
BENCHMARK(BM_MoonTickWithRedraw_ShownAndPainted);
BENCHMARK(BM_PictureForADate);
BENCHMARK(BM_PhaseIcon);
