#include "timekeeping/compare.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "net/sntp.h"
#include "net/timequeries.h"
#include "platform/sockets.h"
#include "platform/texts.h"
#include "platform/timezone.h"
#include "timekeeping/serverlist.h"

namespace {

std::int64_t Magnitude(std::int64_t ns) { return ns < 0 ? -ns : ns; }

// A list this long, and longer, shares its exchanges out among threads, at
// most this many.
constexpr std::size_t kEntriesPerThread = 512;
constexpr std::size_t kMostThreads = 4;

// A fetch through a time source, watched: what the fetch itself did, apart
// from the workflow's checks after it, and how long it took.
TServerComparison::TFetch FetchThrough(TTimeSource& source, const std::string& host, TSystemClock& clock) {
  TServerComparison::TFetch fetch;
  fetch.Before = clock.Now();
  const auto start = std::chrono::steady_clock::now();
  fetch.Started = start;
  try {
    fetch.Reading = source.Fetch(host, clock);
    fetch.Fetched = true;
  } catch (...) {
    fetch.Error = std::current_exception();
  }
  fetch.Elapsed = std::chrono::steady_clock::now() - start;
  fetch.After = clock.Now();
  return fetch;
}

// A fetch that has happened, handed to the workflow as its source's.
class TReplayedSource final : public TTimeSource {
public:
  explicit TReplayedSource(const TServerComparison::TFetch& fetch) : fetch_(fetch) {}
  TTimeReading Fetch(const std::string&, TSystemClock&) override {
    if (fetch_.Error) std::rethrow_exception(fetch_.Error);
    return fetch_.Reading;
  }

private:
  const TServerComparison::TFetch& fetch_;
};

// What a failed fetch comes to in a row of the comparison.
std::string FailureOutcome(const TServerComparison::TFetch& fetch, const std::string& reason,
                           std::chrono::milliseconds timeout) {
  if (const std::exception_ptr error = fetch.Error) {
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
  if (fetch.Elapsed >= timeout * 95 / 100) return QT_TRANSLATE_NOOP("Compare", "no answer");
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
    : clock_(clock), options_(options), factory_(std::move(factory)), size_(entries.size()) {
  if (options_.Parallel == 0) options_.Parallel = 1;
  answers_.reserve(entries.size());
  for (TCompareEntry& entry : entries) {
    TServerAnswer answer;
    bool queried = !factory_;
    try {
      answer.Protocol = ParseTimeServerHost(entry.Host, options_.Port).Protocol;
    } catch (const ETimeServerError&) {
      // The workflow's Get reports it like any other failed get.
    }
    // What the exchange of many at once does not speak goes through a
    // source of its own.
    if (answer.Protocol && *answer.Protocol != TTimeProtocol::TimeProtocol && *answer.Protocol != TTimeProtocol::Sntp)
      queried = false;
    (queried ? queried_ : sourced_).push_back(answers_.size());
    answer.Server = std::move(entry);
    answers_.push_back(std::move(answer));
  }
  if (!factory_) factory_ = [](const TOptions& o) { return std::make_unique<TTimeClientSource>(o.Port, o.Timeout); };
}

TServerComparison::~TServerComparison() {
  Cancel();
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

void TServerComparison::Start(std::function<void(std::size_t)> on_answer) {
  std::lock_guard lock(mutex_);
  if (started_ || cancelled_) return;
  started_ = true;
  on_answer_ = std::move(on_answer);
  if (!queried_.empty()) {
    // A few threads share a long list: each exchange is a few system calls,
    // and one thread alone would make them one after another.
    const std::size_t shards = std::clamp<std::size_t>(queried_.size() / kEntriesPerThread, 1, kMostThreads);
    std::size_t budget = options_.MaxSockets != 0 ? options_.MaxSockets : sockets::HandleBudget();
    budget = std::max<std::size_t>(budget / shards, 1);
    running_threads_ += shards;
    for (std::size_t shard = 0; shard < shards; ++shard)
      threads_.emplace_back([this, shard, shards, budget] { Engine(shard, shards, budget); });
  }
  const std::size_t count = std::min(options_.Parallel, sourced_.size());
  running_threads_ += count;
  for (std::size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Sources(); });
}

void TServerComparison::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    on_answer_ = nullptr;
  }
  canceller_.Cancel();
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

std::size_t TServerComparison::Ended() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

std::vector<TServerAnswer> TServerComparison::Answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

void TServerComparison::WithAnswer(std::size_t index, const std::function<void(const TServerAnswer&)>& read) const {
  std::lock_guard lock(mutex_);
  if (index < answers_.size()) read(answers_[index]);
}

TSelection TServerComparison::Selection() const {
  // Over the answers in place: a long list is not copied for it.
  std::lock_guard lock(mutex_);
  return SelectAnswers(answers_);
}

void TServerComparison::ClockStepped(std::int64_t offset_ns) {
  std::lock_guard lock(mutex_);
  stepped_ = std::chrono::steady_clock::now();
  for (TServerAnswer& answer : answers_) {
    if (answer.State == TAnswerState::Waiting || answer.Label.empty()) continue;
    // Server minus PC: the PC moved on by the step.
    answer.OffsetNs -= offset_ns;
    answer.Interval.OffsetNs -= offset_ns;
    if (answer.Reading.Measured) answer.Reading.OffsetNs -= offset_ns;
  }
}

void TServerComparison::Store(std::size_t index, TServerAnswer answer, std::chrono::steady_clock::time_point started) {
  std::function<void(std::size_t)> notify;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    if (stepped_ && started <= *stepped_ && !answer.Label.empty()) {
      // Its timestamps straddle a step: neither side's offset.
      answer.State = TAnswerState::Failed;
      answer.Label.clear();
      answer.Outcome = QT_TRANSLATE_NOOP("Compare", "the clock was set meanwhile");
    }
    answer.Protocol = answers_[index].Protocol;
    answers_[index] = std::move(answer);
    ++finished_;
    notify = on_answer_;
  }
  if (notify) notify(index);
}

void TServerComparison::Engine(std::size_t shard, std::size_t shards, std::size_t budget) {
  const sockets::TCancelScope scope(canceller_);
  std::vector<TTimeQuery> queries;
  std::vector<std::size_t> asked;  // the entry of each query
  queries.reserve(queried_.size() / shards + 1);
  asked.reserve(queried_.size() / shards + 1);
  for (std::size_t i = shard; i < queried_.size(); i += shards) {
    const std::size_t index = queried_[i];
    const TCompareEntry& entry = answers_[index].Server;
    try {
      const TTimeServerAddress server = ParseTimeServerHost(entry.Host, options_.Port);
      queries.push_back({server.Protocol == TTimeProtocol::Sntp ? TQueryProtocol::Sntp : TQueryProtocol::TimeProtocol,
                         server.Host, server.Port});
      asked.push_back(index);
    } catch (...) {
      // No exchange for a host that names no server: the workflow says why.
      TFetch fetch;
      fetch.Error = std::current_exception();
      fetch.Started = std::chrono::steady_clock::now();
      Store(index, Conclude(entry, fetch), fetch.Started);
    }
  }
  // One bias for the whole comparison, as for one fetch.
  const std::int32_t bias = TimeZoneBias();
  TQueryOptions query_options;
  query_options.Timeout = options_.Timeout;
  query_options.Clock = UnixClockOf(clock_, bias);
  query_options.MaxSockets = budget;
  RunTimeQueries(queries, query_options, [&](std::size_t i, const TQueryResult& result) {
    const std::size_t index = asked[i];
    TFetch fetch;
    fetch.Error = result.Error;
    fetch.Elapsed = result.Elapsed;
    fetch.Started = result.Started;
    if (!result.Error) {
      fetch.Fetched = true;
      fetch.Peer = result.Peer;
      fetch.Before = UnixNsToLocal(result.StartNs, bias);
      fetch.After = UnixNsToLocal(result.EndNs, bias);
      if (queries[i].Protocol == TQueryProtocol::Sntp)
        fetch.Reading = MeasuredReading(result.Reply, result.Measure.OffsetNs, result.Measure.DelayNs, bias);
      else
        fetch.Reading.ServerTime = UniversalToLocal(result.ServerTime);
    }
    Store(index, Conclude(answers_[index].Server, fetch), fetch.Started);
  });
  std::lock_guard lock(mutex_);
  if (--running_threads_ == 0) done_.notify_all();
}

void TServerComparison::Sources() {
  const sockets::TCancelScope scope(canceller_);
  for (;;) {
    std::size_t index = 0;
    TCompareEntry entry;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || next_sourced_ >= sourced_.size()) break;
      index = sourced_[next_sourced_++];
      entry = answers_[index].Server;
    }
    const std::unique_ptr<TTimeSource> source = factory_(options_);
    const TFetch fetch = FetchThrough(*source, entry.Host, clock_);
    Store(index, Conclude(entry, fetch), fetch.Started);
  }
  std::lock_guard lock(mutex_);
  if (--running_threads_ == 0) done_.notify_all();
}

TServerAnswer TServerComparison::Conclude(const TCompareEntry& entry, const TFetch& fetch) const {
  TServerAnswer answer;
  answer.Server = entry;
  TReplayedSource source(fetch);
  TSilentGetSetView view;
  TGetSet workflow(source, clock_, view);
  workflow.SetBuildDate(options_.BuildDate);
  const bool got = workflow.GetFromHost(entry.Host);
  answer.Reading = fetch.Reading;
  answer.Peer = fetch.Peer;
  if (!got) {
    answer.State = TAnswerState::Failed;
    if (fetch.Fetched && fetch.Reading.ServerTime < options_.BuildDate)
      answer.Outcome = QT_TRANSLATE_NOOP("Compare", "before the build date");
    else if (fetch.Fetched)
      answer.Outcome = workflow.FailureReason();
    else
      answer.Outcome = FailureOutcome(fetch, workflow.FailureReason(), options_.Timeout);
    answer.NoNetwork = !fetch.Fetched && NoNetwork(fetch.Error);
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
    const std::int64_t before = DateTimeToUnixMs(fetch.Before);
    const std::int64_t after = DateTimeToUnixMs(fetch.After);
    answer.OffsetNs =
        (DateTimeToUnixMs(reading.ServerTime) - before - (after - before) / 2) * 1'000'000 + kTimeProtocolHalfWidthNs;
    answer.DelayNs = std::chrono::duration_cast<std::chrono::nanoseconds>(fetch.Elapsed).count();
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
