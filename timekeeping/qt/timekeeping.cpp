/*
 * Creates the two windows and the background check on demand and passes each the services it needs
 * from the one set held here. The check is built by the first settings call that has a period, and
 * later calls go to that same object. The Compare window calls back into this object to open the
 * history and to change the check's settings.
 */
#include "timekeeping/qt/timekeeping.h"

#include <utility>

#include "platform/qt/placement.h"
#include "timekeeping/history.h"
#include "timekeeping/qt/backgroundcheck.h"
#include "timekeeping/qt/comparewindow.h"
#include "timekeeping/qt/historywindow.h"

TTimekeeping::TTimekeeping(TServices services, QWidget* parent) : services_(std::move(services)), parent_(parent) {}

// Defined here, where the types the header only declares are complete, as the unique_ptr members
// need to delete them.
TTimekeeping::~TTimekeeping() = default;

void TTimekeeping::ApplyClockCheck(bool at_start) {
  const TClockCheckChoice choice = services_.Choice();
  // Nothing is made while checks were never on: the start costs what it did.
  if (!background_) {
    // Only the first creation depends on a period. Once the check exists, a choice without one
    // still goes on to it below, so it learns that it was switched off.
    if (!CheckPeriod(choice.Every)) return;
    TBackgroundCheck::TServices services;
    services.Clock = services_.Clock;
    services.Source = services_.Source;
    services.BuildDate = services_.BuildDate;
    services.HistoryPath = services_.HistoryPath;
    services.ServerItems = services_.ServerItems;
    services.Selected = services_.Selected;
    services.CheckClock = services_.CheckClock;
    services.CheckTimer = services_.CheckTimer;
    services.SystemKeepsClock = services_.SystemKeepsClock;
    services.Notify = services_.Notify;
    services.TooltipChanged = services_.TooltipChanged;
    background_ = std::make_unique<TBackgroundCheck>(std::move(services));
  }
  if (at_start)
    background_->Start(choice.Every, choice.Keep, choice.Compare, choice.OnlyAuthenticated);
  else
    background_->Change(choice.Every, choice.Keep, choice.Compare, choice.OnlyAuthenticated);
}

void TTimekeeping::ShowCompare(const QWidget* beside) {
  if (!compare_window_) {
    TCompareWindow::TServices services;
    services.Clock = services_.Clock;
    services.BuildDate = services_.BuildDate;
    services.ServerItems = services_.ServerItems;
    services.SetTime = services_.SetTime;
    services.SkipTaskbar = services_.SkipTaskbar;
    services.Record = [path = services_.HistoryPath](THistoryRecord record) {
      RecordInHistory(path, std::move(record));
    };
    // `compare_window_` is still null here; the lambda reads it when called, by which time the
    // window exists.
    services.ShowHistory = [this] { ShowHistory(compare_window_.get()); };
    services.ChecksCompare = [this] { return services_.Choice().Compare; };
    services.SetChecksCompare = [this](bool on) {
      services_.SetCompare(on);
      // The new value is stored first, because ApplyClockCheck reads the choice afresh. With no
      // check made, there is nothing to tell.
      if (background_) ApplyClockCheck(false);
    };
    compare_window_ = std::make_unique<TCompareWindow>(std::move(services), parent_);
    // Placed only when created, so opening it again does not move it back beside the caller.
    MoveBeside(*compare_window_, beside);
  }
  compare_window_->ShowAndCompare();
}

void TTimekeeping::ShowHistory(const QWidget* beside) {
  if (!history_window_) {
    history_window_ = std::make_unique<THistoryWindow>(services_.HistoryPath, services_.SkipTaskbar, parent_);
    MoveBeside(*history_window_, beside);
  }
  history_window_->ShowInFront();
}

void TTimekeeping::Beat() {
  if (background_) background_->Beat();
}

std::string TTimekeeping::TooltipLine() { return background_ ? background_->TooltipLine() : std::string(); }
