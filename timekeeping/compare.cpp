#include "timekeeping/compare.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "net/sntp.h"
#include "platform/sockets.h"
#include "platform/texts.h"
#include "timekeeping/serverlist.h"

namespace {

std::uint64_t NextGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

std::int64_t Magnitude(std::int64_t ns) { return ns < 0 ? -ns : ns; }

// The source a comparison fetches through, watched: what the fetch itself
// did, apart from the workflow's checks after it, and how long it took by
// the PC clock.
class TWatchedSource final : public TTimeSource {
public:
  explicit TWatchedSource(TTimeSource& inner) : inner_(inner) {}
  TTimeReading Fetch(const std::string& host, TSystemClock& clock) override {
    before_ = clock.Now();
    const auto start = std::chrono::steady_clock::now();
    try {
      reading_ = inner_.Fetch(host, clock);
    } catch (...) {
      elapsed_ = std::chrono::steady_clock::now() - start;
      error_ = std::current_exception();
      throw;
    }
    elapsed_ = std::chrono::steady_clock::now() - start;
    after_ = clock.Now();
    fetched_ = true;
    return reading_;
  }

  bool Fetched() const { return fetched_; }
  const TTimeReading& Reading() const { return reading_; }
  TDateTime Before() const { return before_; }
  TDateTime After() const { return after_; }
  std::chrono::steady_clock::duration Elapsed() const { return elapsed_; }
  std::exception_ptr Error() const { return error_; }

private:
  TTimeSource& inner_;
  bool fetched_ = false;
  TTimeReading reading_;
  TDateTime before_ = 0, after_ = 0;
  std::chrono::steady_clock::duration elapsed_{};
  std::exception_ptr error_;
};

// What a failed fetch comes to in a row of the comparison.
std::string FailureOutcome(const TWatchedSource& source, const std::string& reason, std::chrono::milliseconds timeout) {
  if (const std::exception_ptr error = source.Error()) {
    try {
      std::rethrow_exception(error);
    } catch (const ESntpKissOfDeath& kiss) {
      return "kiss-o'-death " + kiss.Code;
    } catch (const ESocketError& socket_error) {
      if (socket_error.ErrorCode == sockets::kErrTimedOut) return QT_TRANSLATE_NOOP("Compare", "no answer");
    } catch (...) {
    }
  }
  // Whatever the client last saw, a fetch that used its whole time-out had
  // no answer it could use.
  if (source.Elapsed() >= timeout * 95 / 100) return QT_TRANSLATE_NOOP("Compare", "no answer");
  return reason;
}

// A lookup that failed or a network that cannot be reached: the machine is
// offline, not the server at fault.
bool NoNetwork(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const ESocketError& socket_error) {
    switch (socket_error.ErrorCode) {
      case sockets::kErrHostNotFound:
      case sockets::kErrTryAgain:
      case sockets::kErrNoRecovery:
      case sockets::kErrNoData:
      case sockets::kErrNetworkDown:
      case sockets::kErrNetworkUnreachable:
        return true;
      default:
        return false;
    }
  } catch (...) {
    return false;
  }
}

}  // namespace

TOffsetInterval ReadingInterval(const TTimeReading& reading, std::int64_t offset_ns, std::int64_t delay_ns) {
  TOffsetInterval interval{offset_ns, std::max<std::int64_t>(delay_ns, 0) / 2};
  if (reading.Measured)
    interval.HalfWidthNs += reading.RootDelayNs / 2 + reading.RootDispersionNs;
  else
    interval.HalfWidthNs += kTimeProtocolHalfWidthNs;
  interval.WholeSeconds = !reading.Measured;
  return interval;
}

TSelection SelectAgreeing(const std::vector<std::optional<TOffsetInterval>>& answers) {
  TSelection selection;
  selection.Agrees.assign(answers.size(), false);
  // Every interval's ends; at one value a start comes before an end, so
  // intervals that touch count as overlapping.
  struct TEdge {
    std::int64_t Value;
    int Step;  // +1 start, -1 end
  };
  std::vector<TEdge> edges;
  for (const auto& answer : answers) {
    if (!answer) continue;
    ++selection.Candidates;
    edges.push_back({answer->Low(), +1});
    edges.push_back({answer->High(), -1});
  }
  if (edges.empty()) return selection;
  std::sort(edges.begin(), edges.end(),
            [](const TEdge& a, const TEdge& b) { return a.Value != b.Value ? a.Value < b.Value : a.Step > b.Step; });
  int count = 0, best = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    count += edges[i].Step;
    if (count > best) {
      best = count;
      selection.LowNs = edges[i].Value;
      // The next edge is an end: with the most overlapping here, the next
      // one can only take an interval away.
      selection.HighNs = edges[i + 1].Value;
    }
  }
  selection.Agreeing = static_cast<std::size_t>(best);
  selection.Majority = 2 * selection.Agreeing > selection.Candidates;
  std::vector<std::int64_t> offsets, whole_seconds;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const auto& answer = answers[i];
    if (answer && answer->Low() <= selection.LowNs && answer->High() >= selection.HighNs) {
      selection.Agrees[i] = true;
      (answer->WholeSeconds ? whole_seconds : offsets).push_back(answer->OffsetNs);
    }
  }
  if (offsets.empty()) offsets = std::move(whole_seconds);
  std::sort(offsets.begin(), offsets.end());
  const std::size_t n = offsets.size();
  if (n > 0)
    selection.OffsetNs = n % 2 == 1 ? offsets[n / 2] : offsets[n / 2 - 1] + (offsets[n / 2] - offsets[n / 2 - 1]) / 2;
  return selection;
}

std::string VerdictText(const TSelection& selection, int decimals) {
  if (selection.Candidates == 0) return Translated("Compare", "No server answered");
  const std::string agreeing = std::to_string(selection.Agreeing);
  const std::string candidates = std::to_string(selection.Candidates);
  if (!selection.Majority)
    return WithArgs(Translated("Compare", "No majority agrees: at most %1 of %2 servers agree"),
                    {agreeing, candidates});
  // The offset is server minus PC: a positive one means the PC is behind.
  const std::string amount = SecondsText(Magnitude(selection.OffsetNs), decimals);
  std::string clock = WithArgs(selection.OffsetNs > 0 ? Translated("Compare", "your clock is %1 s slow")
                                                      : Translated("Compare", "your clock is %1 s fast"),
                               {amount});
  if (amount.find_first_not_of("0.") == std::string::npos)
    clock = WithArgs(Translated("Compare", "your clock is right (%1 s)"), {amount});
  return WithArgs(selection.Candidates == 1 ? Translated("Compare", "%1 of %2 server agrees: %3")
                                            : Translated("Compare", "%1 of %2 servers agree: %3"),
                  {agreeing, candidates, clock});
}

THistoryRecord ComparisonRecord(const TSelection& selection) {
  THistoryRecord record;
  record.Event = THistoryEvent::Check;
  record.Server = std::to_string(selection.Agreeing) + " of " + std::to_string(selection.Candidates) + " servers";
  if (selection.Majority)
    record.OffsetNs = selection.OffsetNs;
  else
    record.Outcome = selection.Candidates == 0 ? "no answer" : "no majority";
  return record;
}

std::vector<TCompareEntry> CompareEntriesFromList(const std::vector<std::string>& items) {
  std::vector<TCompareEntry> entries;
  for (const std::string& item : items) {
    TCompareEntry entry;
    ParseServerItem(item, entry.Name, entry.Host);
    if (entry.Host.empty()) continue;
    if (entry.Name.empty()) entry.Name = entry.Host;
    entries.push_back(std::move(entry));
  }
  return entries;
}

TSelection SelectAnswers(const std::vector<TServerAnswer>& answers) {
  std::vector<std::optional<TOffsetInterval>> intervals;
  intervals.reserve(answers.size());
  for (const TServerAnswer& answer : answers)
    intervals.push_back(answer.State == TAnswerState::Answered ? std::optional(answer.Interval) : std::nullopt);
  return SelectAgreeing(intervals);
}

TServerComparison::TServerComparison(std::vector<TCompareEntry> entries, TSystemClock& clock, TOptions options,
                                     TSourceFactory factory)
    : clock_(clock), options_(options), factory_(std::move(factory)), generation_(NextGeneration()) {
  if (!factory_) factory_ = [](const TOptions& o) { return std::make_unique<TTimeClientSource>(o.Port, o.Timeout); };
  if (options_.Parallel == 0) options_.Parallel = 1;
  answers_.reserve(entries.size());
  for (TCompareEntry& entry : entries) {
    TServerAnswer answer;
    try {
      answer.Protocol = ParseTimeServerHost(entry.Host, options_.Port).Protocol;
    } catch (const ETimeServerError&) {
      // The workflow's Get reports it like any other failed get.
    }
    answer.Server = std::move(entry);
    answers_.push_back(std::move(answer));
  }
}

TServerComparison::~TServerComparison() {
  Cancel();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

void TServerComparison::Start(TReportHook report) {
  std::lock_guard lock(mutex_);
  if (!threads_.empty() || cancelled_) return;
  report_ = std::move(report);
  const std::size_t count = std::min(options_.Parallel, answers_.size());
  running_threads_ = count;
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
}

void TServerComparison::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  report_ = nullptr;
}

bool TServerComparison::Running() const {
  std::lock_guard lock(mutex_);
  return running_threads_ > 0;
}

void TServerComparison::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return running_threads_ == 0; });
}

bool TServerComparison::Finished() const {
  std::lock_guard lock(mutex_);
  return finished_ == answers_.size();
}

std::vector<TServerAnswer> TServerComparison::Answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

TSelection TServerComparison::Selection() const { return SelectAnswers(Answers()); }

void TServerComparison::ClockStepped(std::int64_t offset_ns) {
  std::lock_guard lock(mutex_);
  ++steps_;
  for (TServerAnswer& answer : answers_) {
    if (answer.State == TAnswerState::Waiting || answer.Label.empty()) continue;
    // Server minus PC: the PC moved on by the step.
    answer.OffsetNs -= offset_ns;
    answer.Interval.OffsetNs -= offset_ns;
    if (answer.Reading.Measured) answer.Reading.OffsetNs -= offset_ns;
  }
}

void TServerComparison::Work() {
  for (;;) {
    std::size_t index = 0;
    std::uint64_t steps = 0;
    TCompareEntry entry;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || next_ >= answers_.size()) break;
      index = next_++;
      entry = answers_[index].Server;
      steps = steps_;
    }
    TServerAnswer answer = Ask(entry);
    TReportHook report;
    TComparisonReport what{generation_, index, false};
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) break;
      if (steps != steps_ && !answer.Label.empty()) {
        // Its timestamps straddle a step: neither side's offset.
        answer.State = TAnswerState::Failed;
        answer.Label.clear();
        answer.Outcome = QT_TRANSLATE_NOOP("Compare", "the clock was set meanwhile");
      }
      answer.Protocol = answers_[index].Protocol;
      answers_[index] = std::move(answer);
      what.Finished = ++finished_ == answers_.size();
      report = report_;
    }
    if (report) report(what);
  }
  std::lock_guard lock(mutex_);
  if (--running_threads_ == 0) done_.notify_all();
}

TServerAnswer TServerComparison::Ask(const TCompareEntry& entry) {
  TServerAnswer answer;
  answer.Server = entry;
  const std::unique_ptr<TTimeSource> inner = factory_(options_);
  TWatchedSource source(*inner);
  TSilentGetSetView view;
  TGetSet workflow(source, clock_, view);
  workflow.SetBuildDate(options_.BuildDate);
  const bool got = workflow.GetFromHost(entry.Host);
  answer.Reading = source.Reading();
  if (!got) {
    answer.State = TAnswerState::Failed;
    if (source.Fetched() && source.Reading().ServerTime < options_.BuildDate)
      answer.Outcome = QT_TRANSLATE_NOOP("Compare", "before the build date");
    else if (source.Fetched())
      answer.Outcome = workflow.FailureReason();
    else
      answer.Outcome = FailureOutcome(source, workflow.FailureReason(), options_.Timeout);
    answer.NoNetwork = !source.Fetched() && NoNetwork(source.Error());
    return answer;
  }
  answer.Label = workflow.LabelText();
  const TTimeReading& reading = answer.Reading;
  if (reading.Measured) {
    answer.OffsetNs = reading.OffsetNs;
    answer.DelayNs = reading.DelayNs;
  } else {
    // The server sends the second it is in: the middle of that second,
    // against the middle of the exchange by the PC clock.
    const std::int64_t before = DateTimeToUnixMs(source.Before());
    const std::int64_t after = DateTimeToUnixMs(source.After());
    answer.OffsetNs =
        (DateTimeToUnixMs(reading.ServerTime) - before - (after - before) / 2) * 1'000'000 + kTimeProtocolHalfWidthNs;
    answer.DelayNs = std::chrono::duration_cast<std::chrono::nanoseconds>(source.Elapsed()).count();
  }
  answer.Interval = ReadingInterval(reading, answer.OffsetNs, answer.DelayNs);
  if (reading.Measured && reading.RootDelayNs / 2 + reading.RootDispersionNs > kMaxRootDistanceNs) {
    answer.State = TAnswerState::Failed;
    answer.Outcome = QT_TRANSLATE_NOOP("Compare", "too far from its reference clock");
    return answer;
  }
  answer.State = TAnswerState::Answered;
  return answer;
}
