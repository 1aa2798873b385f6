#include "timekeeping/compare.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>
#include <map>
#include <utility>

#include "net/ip_misc.h"
#include "net/sntp.h"
#include "net/timequeries.h"
#include "platform/sockets.h"
#include "platform/texts.h"
#include "platform/timezone.h"
#include "timekeeping/serverlist.h"

namespace {

std::uint64_t NextGeneration() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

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

// A lookup that failed for want of a network, or a network that cannot be
// reached: the machine is offline, not the server at fault.
bool NoNetwork(const std::exception_ptr& error, const std::function<bool()>& route_exists) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const EResolveError& lookup) {
    // The routing table is asked only where the code alone cannot say.
    if (LookupFailureMeansNoNetwork(lookup.ErrorCode, true)) return true;
    if (!LookupFailureMeansNoNetwork(lookup.ErrorCode, false)) return false;
    return !(route_exists ? route_exists() : NetworkRouteExists());
  } catch (const ESocketError& socket_error) {
    return socket_error.ErrorCode == sockets::kErrNetworkDown ||
           socket_error.ErrorCode == sockets::kErrNetworkUnreachable;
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
  selection.Listed = selection.Candidates;
  if (edges.empty()) return selection;
  std::sort(edges.begin(), edges.end(),
            [](const TEdge& a, const TEdge& b) { return a.Value != b.Value ? a.Value < b.Value : a.Step > b.Step; });
  int count = 0, best = 0, regions = 0;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    count += edges[i].Step;
    if (count > best) {
      best = count;
      regions = 1;
      selection.LowNs = edges[i].Value;
      // The next edge is an end: with the most overlapping here, the next
      // one can only take an interval away.
      selection.HighNs = edges[i + 1].Value;
    } else if (count == best && edges[i].Step > 0) {
      // The best depth again, after it fell: another place, another set of
      // servers (one set would cover the gap between).
      ++regions;
    }
  }
  selection.Agreeing = static_cast<std::size_t>(best);
  // A majority's worth of servers in two places: no verdict (in fewer, there
  // is no majority anyway).
  selection.Tie = regions > 1 && 2 * selection.Agreeing > selection.Candidates;
  selection.Majority = !selection.Tie && 2 * selection.Agreeing > selection.Candidates;
  if (selection.Tie) return selection;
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
  // Where every agreeing server says the truth lies: a wide liar among
  // them moves the median, never the answer out of that.
  selection.OffsetNs = std::clamp(selection.OffsetNs, selection.LowNs, selection.HighNs);
  return selection;
}

std::string VerdictText(const TSelection& selection, int decimals) {
  if (selection.Candidates == 0) return Translated("Compare", "No server answered");
  const std::string agreeing = std::to_string(selection.Agreeing);
  // The count is of the servers that answered: the noun after it.
  const auto candidates = static_cast<long long>(selection.Candidates);
  if (selection.Tie)
    return WithArgs(
        TranslatedN("Compare", "No clear majority: %1 of %n servers agree on one offset, as many on another",
                    "No clear majority: %1 of %n server agrees on one offset, as many on another", candidates),
        {agreeing});
  if (!selection.Majority)
    return WithArgs(TranslatedN("Compare", "No majority agrees: at most %1 of %n servers agree",
                                "No majority agrees: at most %1 of %n server agrees", candidates),
                    {agreeing});
  // The offset is server minus PC: a positive one means the PC is behind.
  const std::string amount = SecondsText(Magnitude(selection.OffsetNs), decimals);
  std::string clock = WithArgs(selection.OffsetNs > 0 ? Translated("Compare", "your clock is %1 s slow")
                                                      : Translated("Compare", "your clock is %1 s fast"),
                               {amount});
  if (SecondsRoundToZero(selection.OffsetNs, decimals))
    clock = WithArgs(Translated("Compare", "your clock is right (%1 s)"), {amount});
  std::string verdict =
      WithArgs(TranslatedN("Compare", "%1 of %n servers agree: %2", "%1 of %n server agrees: %2", candidates),
               {agreeing, clock});
  // Those that did not answer weaken it: say so.
  const auto listed = static_cast<long long>(selection.Listed);
  if (selection.Listed > selection.Candidates)
    verdict = WithArgs(
        TranslatedN("Compare", "%1 (%2 of %n listed servers answered)", "%1 (%2 of %n listed server answered)", listed),
        {verdict, std::to_string(selection.Candidates)});
  return verdict;
}

THistoryRecord ComparisonRecord(const TSelection& selection) {
  THistoryRecord record;
  record.Event = THistoryEvent::Check;
  record.Server = std::to_string(selection.Agreeing) + " of " + std::to_string(selection.Candidates) + " servers";
  if (selection.Majority)
    record.OffsetNs = selection.OffsetNs;
  else
    record.Outcome = selection.Candidates == 0 ? "no answer" : selection.Tie ? "no clear majority" : "no majority";
  return record;
}

namespace {

// This machine, in whatever form an entry names it.
bool IsThisMachine(const sockets::TSocketAddress& address) {
  const auto& b = address.Bytes;
  if (!address.V6) return b[0] == 127 || (b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0);
  for (std::size_t i = 0; i < 15; ++i)
    if (b[i] != 0) return false;
  return b[15] <= 1;  // :: and ::1
}

// An IPv4 address written as IPv6 (::ffff:a.b.c.d) as the IPv4 address.
sockets::TSocketAddress Plain(sockets::TSocketAddress address) {
  static constexpr std::array<std::uint8_t, 12> kMapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (address.V6 && std::equal(kMapped.begin(), kMapped.end(), address.Bytes.begin())) {
    sockets::TSocketAddress v4;
    std::copy(address.Bytes.begin() + 12, address.Bytes.end(), v4.Bytes.begin());
    v4.Port = address.Port;
    return v4;
  }
  return address;
}

std::string AddressKey(const sockets::TSocketAddress& address) {
  const sockets::TSocketAddress plain = Plain(address);
  return IsThisMachine(plain) ? std::string("this machine") : sockets::AddressText(plain);
}

}  // namespace

std::string ServerKey(const TServerAnswer& answer, std::optional<std::uint16_t> default_port) {
  std::string protocol = "?";
  if (answer.Protocol)
    protocol = *answer.Protocol == TTimeProtocol::Sntp  ? "sntp"
               : *answer.Protocol == TTimeProtocol::Nts ? "nts"
                                                        : "time";
  if (answer.Reading.Peer)
    return protocol + " " + AddressKey(*answer.Reading.Peer) + " " + std::to_string(answer.Reading.Peer->Port);
  // No answer to say who it was: the entry as written, an address read as one.
  try {
    const TTimeServerAddress server = ParseTimeServerHost(answer.Server.Host, default_port);
    std::string name = server.Host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    sockets::TSocketAddress address;
    if (const std::uint32_t v4 = sockets::InetAddr(name); v4 != sockets::kNoneAddress)
      name = AddressKey(sockets::TSocketAddress::FromV4(v4));
    else if (sockets::ParseIPv6(name, address))
      name = AddressKey(address);
    else
      std::transform(name.begin(), name.end(), name.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.size() > 1 && name.back() == '.') name.pop_back();
    return protocol + " " + name + " " + std::to_string(server.Port);
  } catch (const ETimeServerError&) {
    return protocol + " " + answer.Server.Host;
  }
}

void MarkCopies(std::vector<TServerAnswer>& answers, std::optional<std::uint16_t> default_port) {
  std::map<std::string, std::size_t> first;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    TServerAnswer& answer = answers[i];
    answer.SameAs.reset();
    if (answer.State == TAnswerState::Waiting) continue;
    const auto [it, inserted] = first.emplace(ServerKey(answer, default_port), i);
    if (!inserted) answer.SameAs = it->second;
  }
}

void JudgeAnswer(TServerAnswer& answer) {
  answer.Interval = ReadingInterval(answer.Reading, answer.OffsetNs, answer.DelayNs);
  // The round trip counts: a reply that took seconds may be anywhere in them.
  if (answer.Reading.Measured && answer.Interval.HalfWidthNs > kMaxRootDistanceNs) {
    answer.State = TAnswerState::Failed;
    answer.Outcome = QT_TRANSLATE_NOOP("Compare", "too far from its reference clock");
    return;
  }
  answer.State = TAnswerState::Answered;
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
  std::size_t listed = 0;
  for (const TServerAnswer& answer : answers) {
    const bool votes = answer.State == TAnswerState::Answered && !answer.SameAs;
    intervals.push_back(votes ? std::optional(answer.Interval) : std::nullopt);
    if (!answer.SameAs) ++listed;
  }
  TSelection selection = SelectAgreeing(intervals);
  selection.Listed = listed;
  return selection;
}
TServerComparison::TServerComparison(std::vector<TCompareEntry> entries, TSystemClock& clock, TOptions options,
                                     TSourceFactory factory)
    : clock_(clock),
      options_(std::move(options)),
      factory_(std::move(factory)),
      size_(entries.size()),
      generation_(NextGeneration()) {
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

void TServerComparison::Start(TReportHook report) {
  std::lock_guard lock(mutex_);
  if (started_ || cancelled_) return;
  started_ = true;
  report_ = std::move(report);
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
    report_ = nullptr;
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
  std::vector<TServerAnswer> answers;
  {
    std::lock_guard lock(mutex_);
    answers = answers_;
  }
  MarkCopies(answers, options_.Port);
  return answers;
}

void TServerComparison::WithAnswer(std::size_t index, const std::function<void(const TServerAnswer&)>& read) const {
  std::lock_guard lock(mutex_);
  if (index < answers_.size()) read(answers_[index]);
}

TSelection TServerComparison::Selection() const {
  {
    // Once all are in, over the answers in place, their copies marked: a
    // long list is not copied for it.
    std::lock_guard lock(mutex_);
    if (finished_ == answers_.size()) return SelectAnswers(answers_);
  }
  return SelectAnswers(Answers());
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
  TReportHook report;
  TComparisonReport what{generation_, index, false};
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
    what.Finished = ++finished_ == answers_.size();
    // One vote a server: the copies are marked once all have answered.
    if (what.Finished) MarkCopies(answers_, options_.Port);
    report = report_;
  }
  if (report) report(what);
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
      fetch.Before = UnixNsToLocal(result.StartNs, bias);
      fetch.After = UnixNsToLocal(result.EndNs, bias);
      if (queries[i].Protocol == TQueryProtocol::Sntp)
        fetch.Reading = MeasuredReading(result.Reply, result.Measure.OffsetNs, result.Measure.DelayNs, bias);
      else
        fetch.Reading.ServerTime = UniversalToLocal(result.ServerTime);
      fetch.Reading.Peer = result.Peer;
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
  if (!got) {
    answer.State = TAnswerState::Failed;
    if (fetch.Fetched && fetch.Reading.ServerTime < options_.BuildDate)
      answer.Outcome = QT_TRANSLATE_NOOP("Compare", "before the build date");
    else if (fetch.Fetched)
      answer.Outcome = workflow.FailureReason();
    else
      answer.Outcome = FailureOutcome(fetch, workflow.FailureReason(), options_.Timeout);
    answer.NoNetwork = !fetch.Fetched && NoNetwork(fetch.Error, options_.RouteExists);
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
  JudgeAnswer(answer);
  return answer;
}
