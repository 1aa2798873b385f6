#include "timekeeping/qt/backgroundcheck.h"

#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>

#include "platform/qt/timeservice_dbus.h"
#include "platform/timeservice.h"
#include "timekeeping/qt/postedreports.h"

// The system's time and a monotonic count that stands still in a sleep,
// as the timer counts (CLOCK_MONOTONIC, where QTimer also counts).
class TBackgroundCheck::TQtClock final : public TCheckClock {
public:
  std::int64_t WallMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  std::int64_t MonotonicMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
};

class TBackgroundCheck::TQtTimer final : public TCheckTimer {
public:
  explicit TQtTimer(TBackgroundCheck& owner) : timer_(new QTimer(&owner)) {
    timer_->setObjectName(QStringLiteral("ClockCheckTimer"));
    timer_->setSingleShot(true);
    // A check a second late costs nothing; the system may bundle the wake-up.
    timer_->setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(timer_, &QTimer::timeout, &owner, [&owner] { owner.TimerFired(); });
  }
  void Start(std::chrono::milliseconds delay) override {
    timer_->start(static_cast<int>(std::clamp<std::int64_t>(delay.count(), 0, INT_MAX)));
  }
  void Stop() override { timer_->stop(); }

private:
  QTimer* timer_;
};

namespace {

// The kernel, which every daemon that disciplines the clock tells, and
// timedated, which reads the same.
bool SystemKeepsClock() {
  return KernelSaysSynchronized(ReadKernelClockState()) || TimedatedSynchronized().value_or(false);
}

}  // namespace

TBackgroundCheck::TBackgroundCheck(TServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("BackgroundCheck"));
  if (!services_.CheckClock) {
    own_clock_ = std::make_unique<TQtClock>();
    services_.CheckClock = own_clock_.get();
  }
  if (!services_.CheckTimer) {
    own_timer_ = std::make_unique<TQtTimer>(*this);
    services_.CheckTimer = own_timer_.get();
  }
  if (!services_.SystemKeepsClock) services_.SystemKeepsClock = SystemKeepsClock;
  // Set's rules for the step, and its record in the history.
  setter_ = std::make_unique<TGetSet>(*services_.Source, *services_.Clock, view_);
  setter_->SetBuildDate(services_.BuildDate);
  setter_->SetRecorder([this](THistoryRecord record) { Record(std::move(record)); });
  TClockCheck::THooks hooks;
  hooks.Run = [this] { Run(); };
  hooks.Step = [this](std::int64_t offset_ms, const std::string& server) { return Step(offset_ms, server); };
  hooks.SystemKeepsClock = [this] { return services_.SystemKeepsClock(); };
  hooks.Notify = [this](const std::string& text) {
    if (services_.Notify) services_.Notify(QString::fromStdString(text));
  };
  // A history that is missing, unreadable, a link the reading refuses or
  // junk has no records: as a first run. Read through, nothing of it kept.
  hooks.PreviousRun = [path = services_.HistoryPath] {
    TPreviousRunReader reader;
    ScanHistory(path, [&reader](const THistoryRecord& r) { reader.Add(r); });
    return reader.Result();
  };
  schedule_ = std::make_unique<TClockCheck>(*services_.CheckClock, *services_.CheckTimer, std::move(hooks));
  clock_steps_ = services_.Clock->OnStep([this](std::int64_t offset_ns) { ClockStepped(offset_ns); });
}

TBackgroundCheck::~TBackgroundCheck() {
  // The program is ending: a check under way is cut short rather than left
  // to run out its time-out (which would hold up the close). The
  // comparison's destructor cancels its own waits, and no other's, and
  // waits for its threads; no report reaches this object after it.
  comparison_.reset();
}

void TBackgroundCheck::Start(int every, bool keep, bool compare, bool only_authenticated) {
  compare_ = compare;
  schedule_->Start(every, keep, only_authenticated);
}

void TBackgroundCheck::Change(int every, bool keep, bool compare, bool only_authenticated) {
  compare_ = compare;
  schedule_->Change(every, keep, only_authenticated);
  if (services_.TooltipChanged) services_.TooltipChanged();
}

void TBackgroundCheck::Beat() {
  if (schedule_->Beat() && services_.TooltipChanged) services_.TooltipChanged();
}

void TBackgroundCheck::Run() {
  std::vector<std::string> items;
  if (compare_) {
    if (services_.ServerItems) items = services_.ServerItems();
  } else if (services_.Selected) {
    items = {services_.Selected()};
  }
  compared_ = compare_;
  const std::vector<TCompareEntry> entries = CompareEntriesFromList(items);
  TServerComparison::TOptions options;
  options.Port = services_.Port;
  options.Timeout = services_.Timeout;
  options.BuildDate = services_.BuildDate;
  comparison_ = std::make_unique<TServerComparison>(entries, *services_.Clock, options, services_.SourceFactory);
  if (entries.empty()) {
    Done();
    return;
  }
  // The last answer (on a worker thread) hands the end to this thread.
  comparison_->Start(PostedReports(
      this, [this] { return comparison_.get(); }, [this](const TComparisonReport&) { Done(); }, true));
}

void TBackgroundCheck::Done() {
  const std::unique_ptr<TServerComparison> comparison = std::move(comparison_);
  comparison->Wait();
  const TCheckResult result = CheckResultOf(comparison->Answers(), compared_);
  Record(result.Record);
  schedule_->Finished(result);
  // An offset left to the user is recorded as the step not made.
  if (std::string outcome = schedule_->NotSetRecord(); !outcome.empty()) {
    THistoryRecord record;
    record.Event = THistoryEvent::Set;
    record.Server = result.Server;
    record.OffsetNs = result.OffsetNs;
    record.Outcome = std::move(outcome);
    Record(std::move(record));
  }
  if (services_.TooltipChanged) services_.TooltipChanged();
}

void TBackgroundCheck::Record(THistoryRecord record) {
  // On the schedule's wall clock, which a later run holds the records'
  // times to (the system's, but for tests).
  if (record.UnixMs == 0) record.UnixMs = services_.CheckClock->WallMs();
  RecordInHistory(services_.HistoryPath, std::move(record));
}

void TBackgroundCheck::ClockStepped(std::int64_t offset_ns) {
  // A check under way measured across the step: its fetches say so.
  if (comparison_) comparison_->ClockStepped(offset_ns);
  schedule_->ClockStepped(offset_ns);
  if (services_.TooltipChanged) services_.TooltipChanged();
}

std::string TBackgroundCheck::Step(std::int64_t offset_ms, const std::string& server) {
  view_.Warning.clear();
  // Nobody asked for this set: no password dialog, a refusal instead.
  services_.Clock->SetMayAsk(false);
  const auto may_ask_again = qScopeGuard([this] { services_.Clock->SetMayAsk(true); });
  if (setter_->SetByOffset(offset_ms, server)) return {};
  // The reason after the first line ("The PC clock was not set:").
  std::string reason = view_.Warning;
  if (const std::size_t cr = reason.find('\r'); cr != std::string::npos) reason.erase(0, cr + 1);
  std::replace(reason.begin(), reason.end(), '\r', ' ');
  return reason.empty() ? tr("refused").toStdString() : reason;
}
