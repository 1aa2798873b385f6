// The clock window's tick and the program's heartbeat: what one refresh(now)
// costs, and how many heap allocations it makes (its label strings should be
// the only ones).
//   ./build/bench/bench_clock_tick_qt
//   QT_QPA_PLATFORM=xcb xvfb-run -a ./build/bench/bench_clock_tick_qt
// A tick into a new second allocates twice: the time text, and once inside
// QLabel::setText (its accessibility notice looks the label up each time).
// A tick in the same second allocates nothing; the day's first tick a few
// dozen times (day name, date, fitting the day name's font).
// BM_TickInTheProgram_* run the program's heartbeat (without the moon's
// tick) with the duties and the armed alarm wired in: in the main window's
// mode, where no clock window exists, and in clock mode, the clock window
// shown and painted.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdlib>

#include "app/qt/Unit5.h"
#include "app/qt/program.h"
#include "app/qt/timemain.h"
#include "bench/qt_bench.h"
#include "platform/qt/maskedit.h"
#include "timekeeping/timesource.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Qt allocates its strings with malloc, and operator new ends in malloc too:
// count there. The program's own definitions take the place of the C
// library's for every library loaded. The __libc_ names are the C library's
// own entry points, reserved names used on purpose.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

struct TSilent : TAlarmSounds {
  void PlayWave() override {}
  void Beep() override {}
};

QApplication& App() { return BenchApp("bench_clock_tick_qt"); }

// A clock window with an armed alarm that is not due.
struct TClock {
  TAlarm alarm;
  TForm5 form;
  TClock() : form(alarm, TClockHooks{}) {
    form.SetFormatSettings(kEnglish);
    alarm.SetDateText("00.00.0000");
    alarm.SetTimeText("07:30:00");
    alarm.SetArmed(true);
  }
};

// step: the time between two ticks, in days.
void Run(benchmark::State& state, double step, bool shown) {
  App();
  TClock clock;
  if (shown) clock.form.show();
  TDateTime now = EncodeDate(2024, 3, 14) + EncodeTime(12, 0, 0, 250);
  clock.form.refresh(now);
  QCoreApplication::processEvents();
  const long before = g_allocations.load();
  for (auto _ : state) {
    now += step;
    clock.form.refresh(now);
    // A shown window repaints what changed before the next tick.
    if (shown) QCoreApplication::processEvents();
  }
  state.counters["allocs/tick"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

constexpr double kSecond = 1.0 / 86400;

// A PC clock that is never set.
struct TStillClock final : TSystemClock {
  TDateTime Now() override { return ::Now(); }
  void StepBy(std::int64_t) override {}
};

// The main window and its clock window in a temporary directory, a server
// selected, the alarm armed every day at a time not reached.
void RunInTheProgram(benchmark::State& state, bool clock_mode) {
  App();
  QTemporaryDir dir;
  TTimeClientSource source;
  TStillClock pc_clock;
  TSilent sounds;
  TForm1::TServices services;
  services.TimeSource = &source;
  services.Clock = &pc_clock;
  services.Paths.Directory = dir.path().toStdString() + "/";
  services.Paths.SettingsFile = services.Paths.Directory + "OV_INI.ini";
  services.Paths.ServerListFile = services.Paths.Directory + "ServersList.INI";
  services.TrayAvailable = [] { return false; };
  services.Quit = [] {};
  services.Sounds = &sounds;
  TProgram program(services);
  TForm1& form1 = program.Form1();
  form1.FormCreate();
  form1.findChild<QComboBox*>(QStringLiteral("Edit1"))->setCurrentIndex(0);
  form1.findChild<TMaskEdit*>(QStringLiteral("Edit2"))->setMaskedText(QStringLiteral("00.00.0000"));
  form1.findChild<TMaskEdit*>(QStringLiteral("Edit3"))->setMaskedText(QStringLiteral("07:30:00"));
  form1.Timer3->trigger();
  form1.D1->setChecked(clock_mode);
  program.StartClock();
  form1.findChild<QTimer*>(QStringLiteral("Heartbeat"))->stop();
  if (TForm5* clock = program.Form5()) clock->SetFormatSettings(kEnglish);
  TDateTime now = EncodeDate(2024, 3, 14) + EncodeTime(12, 0, 0, 250);
  program.Heartbeat(now);
  QCoreApplication::processEvents();
  const long before = g_allocations.load();
  for (auto _ : state) {
    now += kSecond;
    program.Heartbeat(now);
    if (clock_mode) QCoreApplication::processEvents();
  }
  state.counters["allocs/tick"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
  program.FormCloseQuery(false);
}

void BM_TickInTheProgram_Hidden(benchmark::State& state) { RunInTheProgram(state, false); }
void BM_TickInTheProgram_ClockModePainted(benchmark::State& state) { RunInTheProgram(state, true); }

void BM_TickNextSecond_Hidden(benchmark::State& state) { Run(state, kSecond, false); }
void BM_TickSameSecond_Hidden(benchmark::State& state) { Run(state, 0, false); }
void BM_TickNextDay_Hidden(benchmark::State& state) { Run(state, 1 + kSecond, false); }
void BM_TickNextSecond_ShownAndPainted(benchmark::State& state) { Run(state, kSecond, true); }

}  // namespace

BENCHMARK(BM_TickNextSecond_Hidden);
BENCHMARK(BM_TickSameSecond_Hidden);
BENCHMARK(BM_TickNextDay_Hidden);
BENCHMARK(BM_TickNextSecond_ShownAndPainted);
BENCHMARK(BM_TickInTheProgram_Hidden);
BENCHMARK(BM_TickInTheProgram_ClockModePainted);
