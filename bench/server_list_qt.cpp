// A long server list in the main window: loading it into the window (the
// creation handler, beside the shipped list), adding an entry through the
// New server dialog's path, editing the selected one and deleting it.
//   ./build/bench/bench_server_list_qt
// The window is shown, as at start; no drop-down opens, so no entry is
// measured for its width.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/qt/program.h"
#include "app/qt/timemain.h"
#include "bench/qt_bench.h"
#include "platform/qt/messages.h"
#include "timekeeping/timesource.h"

namespace {

QApplication& App() { return BenchApp("bench_server_list_qt"); }

struct TStillClock final : TSystemClock {
  TDateTime Now() override { return ::Now(); }
  void StepBy(std::int64_t) override {}
};

// Answers "Do you really want to delete...?" with yes.
struct TYes final : TMessagePresenter {
  void Show(QWidget*, TMessageKind, const QString&) override {}
  bool Ask(QWidget*, const QString&) override { return true; }
};

// The main window on a list of `entries` entries (the shipped list for 0).
struct TWindow {
  QTemporaryDir dir;
  TTimeClientSource source;
  TStillClock clock;
  std::unique_ptr<TProgram> program;
  TForm1* form = nullptr;

  explicit TWindow(int entries) {
    App();
    const std::string folder = dir.path().toStdString() + "/";
    if (entries > 0) {
      QFile file(QString::fromStdString(folder + "ServersList.INI"));
      if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the list");
      for (int i = 1; i <= entries; ++i)
        file.write(QStringLiteral("[ Server %1 ]- time%1.example.org\r\n").arg(i).toLatin1());
    }
    TForm1::TServices services;
    services.TimeSource = &source;
    services.Clock = &clock;
    services.Paths.Directory = folder;
    services.Paths.SettingsFile = folder + "OV_INI.ini";
    services.Paths.ServerListFile = folder + "ServersList.INI";
    services.TrayAvailable = [] { return false; };
    services.Quit = [] {};
    program = std::make_unique<TProgram>(services);
    form = &program->Form1();
  }
};

void BM_Load(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TWindow window(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    window.form->FormCreate();
    window.form->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    window.program.reset();
    state.ResumeTiming();
  }
}

// One add and one delete of it, so the list keeps its length.
void BM_AddAndDelete(benchmark::State& state) {
  TWindow window(static_cast<int>(state.range(0)));
  window.form->FormCreate();
  window.form->show();
  QCoreApplication::processEvents();
  TYes yes;
  TScopedPresenter answers(yes);
  for (auto _ : state) {
    window.form->ServerEditMode = false;
    window.form->AddServerFromDialog(QStringLiteral("New"), QStringLiteral("new.example.org"));
    window.form->Deleteserverfromlist1Click();
  }
}

void BM_Add(benchmark::State& state) {
  TWindow window(static_cast<int>(state.range(0)));
  window.form->FormCreate();
  window.form->show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    window.form->ServerEditMode = false;
    window.form->AddServerFromDialog(QStringLiteral("New"), QStringLiteral("new.example.org"));
  }
}

// Editing the selected (last) entry: replaced by the new one.
void BM_Edit(benchmark::State& state) {
  TWindow window(static_cast<int>(state.range(0)));
  window.form->FormCreate();
  window.form->show();
  window.form->AddServerFromDialog(QStringLiteral("New"), QStringLiteral("new.example.org"));
  QCoreApplication::processEvents();
  for (auto _ : state) {
    window.form->ServerEditMode = true;
    window.form->AddServerFromDialog(QStringLiteral("Edited"), QStringLiteral("edited.example.org"));
  }
}

}  // namespace

BENCHMARK(BM_Load)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Add)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Edit)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddAndDelete)->Arg(100000)->Unit(benchmark::kMillisecond);
