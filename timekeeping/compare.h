// Comparing servers: every entry of a list asked at once, each answer an
// interval the true offset must lie in, and the servers whose intervals
// share a point taken as the ones that agree (Marzullo's intersection, the
// first step of NTP's clock select). Plain C++: the Compare window, the
// background check and `orvale time HOST HOST...` share it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/tcpip.h"
#include "platform/sockets.h"
#include "platform/systemclock.h"
#include "platform/sysutils.h"
#include "timekeeping/getset.h"
#include "timekeeping/history.h"
#include "timekeeping/secondstext.h"
#include "timekeeping/timesource.h"

// One answer as an interval: the server's offset (server minus PC) and how
// far the truth may lie from it.
struct TOffsetInterval {
  std::int64_t OffsetNs = 0;
  std::int64_t HalfWidthNs = 0;
  bool WholeSeconds = false;  // a Time Protocol answer
  std::int64_t Low() const { return OffsetNs - HalfWidthNs; }
  std::int64_t High() const { return OffsetNs + HalfWidthNs; }
};

// A Time Protocol answer counts whole seconds: half a second more either way.
constexpr std::int64_t kTimeProtocolHalfWidthNs = 500'000'000;
// A server further than this from the truth (half the round trip, half its
// root delay and its root dispersion) is no witness, as in NTP's selection.
constexpr std::int64_t kMaxRootDistanceNs = 1'500'000'000;

// The interval of a sound reading: SNTP offset ± (half the delay + half the
// server's root delay + its root dispersion); Time Protocol, whose time is
// the whole second the server was in, offset (to the middle of that second)
// ± (half the delay + 0.5 s).
TOffsetInterval ReadingInterval(const TTimeReading& reading, std::int64_t offset_ns, std::int64_t delay_ns);

struct TSelection {
  std::size_t Candidates = 0;  // answers that went in, one vote a server
  // The distinct servers listed, answered or not: copies of one server (by
  // protocol, address and port) count once.
  std::size_t Listed = 0;
  std::size_t Agreeing = 0;  // the largest set whose intervals share a point
  // More than half of the candidates agree, but in two places that share
  // no point: which one is right, nothing here can tell.
  bool Tie = false;
  bool Majority = false;  // more than half of the candidates agree, and no tie
  // The median of the agreeing offsets (of the SNTP ones where any agree:
  // whole seconds would only blur them), kept inside the shared part of
  // their intervals; meaningful only with a majority.
  std::int64_t OffsetNs = 0;
  // The shared part of the agreeing intervals.
  std::int64_t LowNs = 0, HighNs = 0;
  // For each input: it belongs to the agreeing set (false for no answer,
  // and for all in a tie).
  std::vector<bool> Agrees;
  // A step nobody asked for rests on more than half of the servers listed
  // (a list of one is the user's own choice).
  bool MajorityOfListed() const { return Majority && (2 * Agreeing > Listed || Listed == 1); }
};

// Marzullo's algorithm over the answers (nothing for a server that did not
// answer soundly). Intervals that touch at one point share it.
TSelection SelectAgreeing(const std::vector<std::optional<TOffsetInterval>>& answers);

// "5 of 6 servers agree: your clock is 0.042 s slow", "... fast", then how
// many of the servers listed answered where not all did; with no majority
// "No majority agrees: at most 2 of 4 servers agree", with a tie "No clear
// majority: ...", or "No server answered".
std::string VerdictText(const TSelection& selection, int decimals = 3);

// A server to ask.
struct TCompareEntry {
  std::string Name;  // the list's name for it, or the host
  std::string Host;  // the host part of a server entry
};
// The entries of server list items ("[ name ]- host"); empty items are left out.
std::vector<TCompareEntry> CompareEntriesFromList(const std::vector<std::string>& items);

enum class TAnswerState : std::uint8_t { Waiting, Answered, Failed };

struct TServerAnswer {
  TCompareEntry Server;
  std::optional<TTimeProtocol> Protocol;  // none for a host the program cannot read
  TAnswerState State = TAnswerState::Waiting;
  TTimeReading Reading;
  std::int64_t OffsetNs = 0;  // server minus PC, not rounded
  std::int64_t DelayNs = 0;   // the round trip (Time Protocol: the whole exchange)
  TOffsetInterval Interval;
  // The get-and-set workflow's label ("12/25/26 08:30:00 (0.042)").
  std::string Label;
  // "" for a sound answer, else "no answer", "kiss-o'-death RATE", "before
  // the build date", or the precise reason.
  std::string Outcome;
  // The failure was a lookup's for want of a network, or an unreachable
  // network's: no network.
  bool NoNetwork = false;
  // Another entry before this one names the same server (protocol, address
  // and port, after the lookup): its index; this one casts no vote.
  std::optional<std::size_t> SameAs;
};

// One server whatever its entry calls it: the protocol, the address that
// answered (or, where none is known, the entry's host as an address if it
// is one, else its name in lower case) and the port. Every form of this
// machine's loopback (127.0.0.0/8, ::1, 0.0.0.0, ::, IPv4 in IPv6) is one
// address.
std::string ServerKey(const TServerAnswer& answer, std::optional<std::uint16_t> default_port = {});
// Marks each answer whose server an earlier one names (SameAs); the first
// in list order keeps the vote.
void MarkCopies(std::vector<TServerAnswer>& answers, std::optional<std::uint16_t> default_port = {});

// A sound reading as an answer of the comparison: its interval, and no
// vote for a server whose interval says it is further than 1.5 s from the
// truth (half the round trip, half its root delay and its root dispersion,
// as NTP's selection measures a witness).
void JudgeAnswer(TServerAnswer& answer);

// What a worker thread of a comparison tells after each answer: the
// comparison's generation (a number no other comparison of the process has,
// so that a report handed to another thread is matched to the comparison
// current there by number, not by a pointer to one that may be gone), the
// entry that answered, and whether that was the last answer.
struct TComparisonReport {
  std::uint64_t Generation = 0;
  std::size_t Index = 0;
  bool Finished = false;
};

// Every entry asked at once, each within the one time-out, and each answer
// through the get-and-set workflow's Get (so it passes the same checks as
// the main window's). Time Protocol and SNTP servers are asked together on
// a few threads of the comparison's (RunTimeQueries), as many at a time as
// the handle budget allows; entries of another kind, or all of them when a
// source factory is given, through a time source each, at most Parallel at
// a time on threads of their own. The report hook runs on the comparison's
// threads after each answer.
class TServerComparison {
public:
  struct TOptions {
    std::optional<std::uint16_t> Port;  // for entries that name none
    std::chrono::milliseconds Timeout = kDefaultTimeout;
    TDateTime BuildDate = 0;
    std::size_t Parallel = 16;   // fetches through a time source at once
    std::size_t MaxSockets = 0;  // servers asked at once; 0 for the handle budget
    // Whether any network is there, asked when a lookup found no such
    // name (NetworkRouteExists when empty).
    std::function<bool()> RouteExists;
  };
  using TSourceFactory = std::function<std::unique_ptr<TTimeSource>(const TOptions&)>;
  using TReportHook = std::function<void(const TComparisonReport& report)>;

  TServerComparison(std::vector<TCompareEntry> entries, TSystemClock& clock, TOptions options,
                    TSourceFactory factory = {});
  // Cancels, and waits for its threads, which the cancel ends at once.
  ~TServerComparison();
  TServerComparison(const TServerComparison&) = delete;
  TServerComparison& operator=(const TServerComparison&) = delete;

  void Start(TReportHook report = {});
  // No fetch starts after this and no report is made; the waits of this
  // comparison's fetches end (only this comparison's: others run on), and
  // what they would have given is dropped.
  void Cancel();
  // Until every entry has answered or failed (or the comparison was cancelled
  // and its threads have ended).
  void Wait();
  bool Finished() const;
  // True while a thread of the comparison still runs.
  bool Running() const;

  std::size_t Size() const { return size_; }
  // The entries that have answered or failed.
  std::size_t Ended() const;

  // The clock was stepped by `offset_ns`: the answers already in are
  // shifted by it, so they stay true of the clock as it now is; a fetch under
  // way measured across the step and fails ("the clock was set meanwhile").
  void ClockStepped(std::int64_t offset_ns);

  std::vector<TServerAnswer> Answers() const;
  // One answer as it stands, read in place: a window that shows a few rows
  // of a long list reads those, never a copy of the whole.
  void WithAnswer(std::size_t index, const std::function<void(const TServerAnswer&)>& read) const;
  // The selection over the answers so far.
  TSelection Selection() const;
  std::uint64_t Generation() const { return generation_; }

  // What a fetch came to, before the workflow's checks.
  struct TFetch {
    bool Fetched = false;
    TTimeReading Reading;
    TDateTime Before = 0, After = 0;  // the PC clock around the exchange
    std::chrono::steady_clock::duration Elapsed{};
    std::exception_ptr Error;
    std::chrono::steady_clock::time_point Started;  // when the fetch began
  };

private:
  void Engine(std::size_t shard, std::size_t shards, std::size_t budget);
  void Sources();
  void Store(std::size_t index, TServerAnswer answer, std::chrono::steady_clock::time_point started);
  TServerAnswer Conclude(const TCompareEntry& entry, const TFetch& fetch) const;

  TSystemClock& clock_;
  TOptions options_;
  TSourceFactory factory_;
  std::size_t size_ = 0;
  const std::uint64_t generation_;
  TReportHook report_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  std::vector<TServerAnswer> answers_;
  // The entries asked together, and those asked through a source.
  std::vector<std::size_t> queried_, sourced_;
  std::size_t next_sourced_ = 0;
  std::size_t finished_ = 0;
  std::size_t running_threads_ = 0;
  bool started_ = false;
  // When the clock was last stepped, by the steady clock: an answer whose
  // exchange began before it measured across the step.
  std::optional<std::chrono::steady_clock::time_point> stepped_;
  bool cancelled_ = false;
  sockets::TCanceller canceller_;
  std::vector<std::thread> threads_;
};

// The selection of a list of answers (copies marked), one vote a server.
TSelection SelectAnswers(const std::vector<TServerAnswer>& answers);

// A finished comparison as one check of the clock's history: the combined
// offset, "N of M servers agree" for its server; with no majority, no offset.
THistoryRecord ComparisonRecord(const TSelection& selection);
