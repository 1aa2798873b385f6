// The Compare servers window on a long list: from "Compare" to the verdict
// of the last answer, the rows and the verdict drawn as the answers come,
// and the longest the window's event loop went without a turn meanwhile (a
// window that answers its close and SIGTERM turns it often).
//   LIST=ServersList.INI [TIMEOUT_MS=2000] ./build/bench/bench_compare_window_qt
// bench/compare_window.sh makes the list (entries on closed loopback ports)
// and runs `orvale time --all` on the same list beside it. Without LIST,
// 100 000 entries on 127.0.0.1 port 9 are asked.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/qt_bench.h"
#include "timekeeping/qt/comparewindow.h"
#include "timekeeping/serverlist.h"

namespace {

struct TStillClock final : TSystemClock {
  TDateTime Now() override { return ::Now(); }
  void StepBy(std::int64_t) override {}
};

std::vector<std::string> Items() {
  if (const char* list = std::getenv("LIST")) return LoadServerList(list);
  std::vector<std::string> items(100000);
  for (std::size_t i = 0; i < items.size(); ++i)
    items[i] = "[ Server " + std::to_string(i) + " ]- " + (i % 2 ? "127.0.0.1" : "ntp://127.0.0.1:9");
  return items;
}

void BM_CompareWindow(benchmark::State& state) {
  QApplication& app = BenchApp("bench_compare_window_qt");
  const std::vector<std::string> items = Items();
  TStillClock clock;
  TCompareWindow::TServices services;
  services.Clock = &clock;
  services.BuildDate = EncodeDate(2000, 1, 1);
  const char* timeout = std::getenv("TIMEOUT_MS");
  services.Timeout = std::chrono::milliseconds(timeout ? std::atoi(timeout) : 2000);
  services.Port = 9;  // the Time Protocol entries' (closed)
  services.ServerItems = [&items] { return items; };
  TCompareWindow window(services);
  window.resize(800, 360);
  auto* verdict = window.findChild<QLabel*>(QStringLiteral("CompareVerdict"));
  double longest_gap_ms = 0;
  for (auto _ : state) {
    // A timer that should fire every 10 ms: how late it comes is how long
    // the loop was held.
    QElapsedTimer since_turn;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longest_gap_ms = std::max(longest_gap_ms, static_cast<double>(since_turn.restart())); });
    const auto start = std::chrono::steady_clock::now();
    window.ShowAndCompare();
    since_turn.start();
    ticker.start(10);
    while (window.Waiting() || verdict->text().startsWith(QStringLiteral("Waiting")))
      app.processEvents(QEventLoop::AllEvents, 50);
    const auto took = std::chrono::steady_clock::now() - start;
    ticker.stop();
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  state.counters["entries"] = static_cast<double>(items.size());
  state.counters["longest_gap_ms"] = longest_gap_ms;
  state.SetLabel(verdict->text().toStdString());
}
BENCHMARK(BM_CompareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
