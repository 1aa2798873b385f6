// The clock checked in the background, the Qt side: the schedule's timer
// and clocks, each check run as a comparison (of the selected server alone,
// or of the whole list) on the comparison's threads, its record in the
// history, and a step through the get-and-set workflow's SetByOffset. It
// never shows a box: what a check came to goes to the tooltip, the history
// and, for an offset left to the user, one notification.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "timekeeping/clockcheck.h"
#include "timekeeping/compare.h"
#include "timekeeping/getset.h"

class QTimer;

class TBackgroundCheck final : public QObject {
  Q_OBJECT
public:
  struct TServices {
    TSystemClock* Clock = nullptr;  // the PC clock, read and stepped
    TTimeSource* Source = nullptr;  // the get-and-set workflow's (a step fetches nothing)
    TDateTime BuildDate = 0;
    std::string HistoryPath;  // OffsetHistory.csv
    // The server list's items, and the selected one ("" for none).
    std::function<std::vector<std::string>()> ServerItems;
    std::function<std::string()> Selected;
    // For tests: the clocks and timer of the schedule, the servers' port
    // and time-out, the fetching, the system's time service.
    TCheckClock* CheckClock = nullptr;
    TCheckTimer* CheckTimer = nullptr;
    std::optional<std::uint16_t> Port;
    std::chrono::milliseconds Timeout = kDefaultTimeout;
    TServerComparison::TSourceFactory SourceFactory;
    std::function<bool()> SystemKeepsClock;  // the running daemons and systemd-timedated by default
    // The offset left to the user, once.
    std::function<void(const QString& text)> Notify;
    // The tooltip line changed.
    std::function<void()> TooltipChanged;
  };

  explicit TBackgroundCheck(TServices services, QObject* parent = nullptr);
  ~TBackgroundCheck() override;

  // `every` as the "Check Every" setting; `compare`: each check compares the
  // whole list.
  void Start(int every, bool keep, bool compare, bool only_authenticated = false);
  void Change(int every, bool keep, bool compare, bool only_authenticated = false);
  // The heartbeat's share: a sleep noticed, the tooltip line's age.
  void Beat();
  std::string TooltipLine() { return schedule_->TooltipLine(); }
  const TClockCheck& Schedule() const { return *schedule_; }
  // The schedule's timer fired (what the timer does; tests call it).
  void TimerFired() { schedule_->TimerFired(); }
  // A check is under way.
  bool Checking() const { return comparison_ != nullptr; }

private:
  class TQtClock;
  class TQtTimer;
  void Run();
  void Done();
  std::string Step(std::int64_t offset_ms, const std::string& server);
  void ClockStepped(std::int64_t offset_ns);
  void Record(THistoryRecord record);

  TServices services_;
  std::unique_ptr<TQtClock> own_clock_;
  std::unique_ptr<TQtTimer> own_timer_;
  // A refused step's reason kept for the tooltip; nothing is shown.
  TSilentGetSetView view_;
  std::unique_ptr<TGetSet> setter_;
  std::unique_ptr<TClockCheck> schedule_;
  std::unique_ptr<TServerComparison> comparison_;
  bool compare_ = false;
  bool compared_ = false;  // the check under way compares the list
  // Every step of the clock, this check's own or another's.
  TSystemClock::TStepSubscription clock_steps_;
};
