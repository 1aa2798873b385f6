// The Compare servers window: one row for each entry of the server list,
// filled in as the answers come (all servers are asked at once, on threads
// of the comparison), the verdict, and "Set Time" by the combined offset.
// The rows are a model over the comparison's answers, read only for the rows
// on screen, and the answers' reports are gathered into a few repaints a
// second: a list of 100 000 costs what the rows shown cost. Made when first
// opened; closing it (or its end) cancels what is still waiting.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "timekeeping/compare.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QTimer;

class TCompareWindow final : public QWidget {
  Q_OBJECT
public:
  struct TServices {
    TSystemClock* Clock = nullptr;
    TDateTime BuildDate = 0;
    std::chrono::milliseconds Timeout = kDefaultTimeout;
    std::optional<std::uint16_t> Port;  // for entries that name none (tests)
    // The server list's items as the main window has them now.
    std::function<std::vector<std::string>()> ServerItems;
    // Sets the clock by the combined offset under the main window's Set
    // rules, its boxes over `over`; true when it was set.
    std::function<bool(std::int64_t offset_ms, const std::string& what, QWidget* over)> SetTime;
    // Records the finished comparison in the clock's history.
    std::function<void(THistoryRecord)> Record;
    // Opens the Clock history window.
    std::function<void()> ShowHistory;
    // The background check compares the whole list (rather than asking the
    // selected server): the setting, and its change.
    std::function<bool()> ChecksCompare;
    std::function<void(bool on)> SetChecksCompare;
    // The window stays off the taskbar (where the tray shows the program).
    std::function<bool()> SkipTaskbar;
  };

  explicit TCompareWindow(TServices services, QWidget* parent = nullptr);
  ~TCompareWindow() override;

  // Shows the window in front and asks every server anew.
  void ShowAndCompare();
  // Asks every server anew (the "Compare again" button).
  void Compare();
  // True while answers are still awaited.
  bool Waiting() const;

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  class TRows;
  // From the comparison's threads: an answer came.
  void Answered();
  // On the window's thread: the rows and the verdict brought up to date.
  void Flush();
  void ShowWaiting();
  void Finish();
  void Cancel();
  void SetTimeClick();
  void ClockStepped(std::int64_t offset_ns);
  void FitColumns(const std::vector<TCompareEntry>& entries);
  std::vector<TCompareEntry> Entries() const;
  // The name and host columns narrowed where the table's width would
  // otherwise leave the outcome no room.
  void SpreadColumns();
  int ColumnsRoom() const;
  int ColumnsWidth(int name, int host) const;

  TServices services_;
  QTableView* table_;
  TRows* rows_;
  QLabel* verdict_;
  QPushButton* compare_;
  QPushButton* set_time_;
  QCheckBox* checks_compare_;
  QTimer* flush_timer_;
  QElapsedTimer since_flush_;
  // A flush is asked for and not yet made: the answers after it wait for it.
  std::atomic<bool> flush_asked_{false};
  std::unique_ptr<TServerComparison> comparison_;
  TSelection selection_;
  bool finished_ = false;
  bool recorded_ = false;
  // The clock was stepped since the comparison began: what it measured is
  // shifted, and it sets nothing more.
  bool stepped_ = false;
  // The widths the names and hosts want, and the least the outcome keeps.
  int wanted_name_ = 0, wanted_host_ = 0, least_outcome_ = 0;
  TSystemClock::TStepSubscription clock_steps_;
};
