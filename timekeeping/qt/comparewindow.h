// The Compare servers window: one row for each entry of the server list,
// filled in as the answers come (all servers are asked at once, on threads
// of the comparison), the verdict, and "Set Time" by the combined offset.
// Made when first opened; closing it cancels what is still waiting.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "timekeeping/compare.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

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
    // rules; true when it was set.
    std::function<bool(std::int64_t offset_ms, const std::string& what)> SetTime;
    // Records the finished comparison in the clock's history.
    std::function<void(THistoryRecord)> Record;
    // Opens the Clock history window.
    std::function<void()> ShowHistory;
    // The background check compares the whole list (rather than asking the
    // selected server): the setting, and its change.
    std::function<bool()> ChecksCompare;
    std::function<void(bool on)> SetChecksCompare;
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
  void hideEvent(QHideEvent* event) override;

private:
  void Refresh();
  void Finish();
  void Cancel();
  void SetTimeClick();
  void ClockStepped(std::int64_t offset_ns);

  TServices services_;
  QTableWidget* table_;
  QLabel* verdict_;
  QPushButton* compare_;
  QPushButton* set_time_;
  QCheckBox* checks_compare_;
  std::unique_ptr<TServerComparison> comparison_;
  // Cancelled comparisons whose fetches still run out their time-out.
  std::vector<std::unique_ptr<TServerComparison>> retired_;
  TSelection selection_;
  bool recorded_ = false;
  // The clock was stepped since the comparison began: what it measured is
  // shifted, and it sets nothing more.
  bool stepped_ = false;
  TSystemClock::TStepSubscription clock_steps_;
};
