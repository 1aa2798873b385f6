#include "net/timequeries.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "net/ip_misc.h"

using std::chrono::milliseconds;
using std::chrono::steady_clock;

namespace {

using TClock = std::function<std::int64_t()>;
using TAddresses = std::vector<sockets::TSocketAddress>;

std::int64_t SystemNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A request on its way: what its reply must echo as originate, and when it
// left by the client's clock (t1).
struct TSent {
  TNtpTimestamp Transmit;
  std::int64_t T1 = 0;
};

// What came instead of an SNTP answer, the last word kept, for the error
// when none comes.
struct TMisses {
  std::string Ignored;  // a datagram that was not the server's reply to us
  int SocketError = 0;
  bool Refused = false;
  void Failed(int error) {
    SocketError = error;
    Refused = error == sockets::kErrConnectionRefused;
  }
};

// A random transmit timestamp: it tells nobody our clock, and a reply can
// only echo it if it saw the request.
TNtpTimestamp RandomTransmit(std::random_device& random) {
  TNtpTimestamp transmit;
  do {
    transmit = {static_cast<std::uint32_t>(random()), static_cast<std::uint32_t>(random())};
  } while (transmit.IsZero());
  return transmit;
}

// The error of an SNTP query that got no answer it could use.
std::exception_ptr NoSntpAnswer(const std::string& host, std::uint16_t port, milliseconds timeout,
                                const TMisses& misses) {
  const std::string within = " within " + TimeoutText(timeout);
  if (!misses.Ignored.empty())
    return std::make_exception_ptr(
        ETcpIpError("No sound reply from host " + host + within + ", only " + misses.Ignored));
  if (misses.Refused)
    return std::make_exception_ptr(ETcpIpError("Host " + host + " refused the request on port " + std::to_string(port) +
                                               " (" + std::to_string(sockets::kErrConnectionRefused) + ")"));
  if (misses.SocketError != 0 && misses.SocketError != sockets::kErrTimedOut)
    return std::make_exception_ptr(ESocketError(static_cast<std::uint16_t>(misses.SocketError)));
  return std::make_exception_ptr(ETcpIpError("No reply from host " + host + within));
}

// `code`: why, as the lookup said (no such name, no answer, timed out...).
std::exception_ptr NotResolved(const std::string& host, int code) {
  return std::make_exception_ptr(EResolveError(host, code));
}

// The name lookups of a run, on threads of their own that it does not wait
// for: a thread held by a slow resolver finishes after the run has ended,
// and its answer goes nowhere. Shared by the run and its threads.
class TLookups {
public:
  struct TAnswer {
    std::string Name;
    int Result = 0;
    TAddresses Addresses;
  };

  static std::shared_ptr<TLookups> Make(std::size_t threads, sockets::TPollSet& poll) {
    auto lookups = std::make_shared<TLookups>();
    lookups->max_threads_ = std::max<std::size_t>(threads, 1);
    lookups->poll_ = &poll;
    return lookups;
  }

  void Ask(std::shared_ptr<TLookups> self, const std::string& name) {
    std::lock_guard lock(lock_);
    queue_.push_back(name);
    if (threads_ >= max_threads_ || threads_ >= queue_.size() + busy_) return;
    try {
      std::thread([self = std::move(self)] { self->Serve(); }).detach();
      ++threads_;
    } catch (const std::system_error&) {
      // No thread to spare: the queries waiting for it end at their time-out
      // unless a running thread takes the name.
      if (threads_ == 0) {
        answers_.push_back({name, sockets::kErrNoBuffers, {}});
        if (poll_) poll_->Notify();
      }
    }
  }

  std::vector<TAnswer> Take() {
    std::lock_guard lock(lock_);
    return std::exchange(answers_, {});
  }

  // The run is over: nothing more is looked up or told.
  void Stop() {
    std::lock_guard lock(lock_);
    stopped_ = true;
    poll_ = nullptr;
    queue_.clear();
  }

private:
  void Serve() {
    std::unique_lock lock(lock_);
    while (!stopped_ && !queue_.empty()) {
      TAnswer answer;
      answer.Name = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
      lock.unlock();
      answer.Result = sockets::LookupHostAddressesHere(answer.Name, answer.Addresses);
      lock.lock();
      --busy_;
      if (stopped_) break;
      answers_.push_back(std::move(answer));
      if (poll_) poll_->Notify();
    }
    --threads_;
  }

  std::mutex lock_;
  std::deque<std::string> queue_;
  std::vector<TAnswer> answers_;
  std::size_t threads_ = 0, busy_ = 0, max_threads_ = 1;
  bool stopped_ = false;
  sockets::TPollSet* poll_ = nullptr;
};

enum class TStage : std::uint8_t { Lookup, Connecting, Reading, Asking };

// One query under way.
struct TActive {
  std::size_t Index = 0;
  const TTimeQuery* Query = nullptr;
  TStage Stage = TStage::Lookup;
  steady_clock::time_point Start, Deadline;
  TAddresses Addresses;
  std::size_t NextAddress = 0;
  sockets::TSocketAddress Address;  // the one asked now, with its port
  sockets::TSocket Socket = sockets::kInvalidSocket;
  steady_clock::time_point AddressDeadline;
  // SNTP
  int Attempt = 0;
  std::vector<TSent> Sent;
  TMisses Misses;
  // The Time Protocol
  int ConnectError = 0;
  std::optional<TTimeProtocolReply> Reply;
  std::int64_t StartNs = 0;
  steady_clock::time_point ExchangeStart;
  // The timer's mark: a timer of an earlier stage is stale.
  std::uint64_t Stamp = 0;
};

struct TTimer {
  steady_clock::time_point At;
  std::size_t Slot;
  std::uint64_t Stamp;
  bool operator>(const TTimer& other) const { return At > other.At; }
};

class TRun {
public:
  TRun(const std::vector<TTimeQuery>& queries, const TQueryOptions& options,
       const std::function<void(std::size_t, TQueryResult)>& done)
      : queries_(queries), options_(options), done_(done), clock_(options.Clock ? options.Clock : SystemNanoseconds) {
    max_active_ = options.MaxSockets;
    if (max_active_ == 0) max_active_ = queries.size() > 1 ? sockets::HandleBudget() : 1;
    tries_ = std::max(options.Tries, 1);
  }
  ~TRun() {
    if (lookups_) lookups_->Stop();
    for (const auto& active : slots_)
      if (active) CloseSocket(*active);
    CloseDeferred();
  }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;

  void Go() {
    if (!poll_.IsOpen()) {
      // Without a poll set nothing can be waited for: every query fails as
      // a socket that cannot be made does.
      const int code = sockets::LastError() != 0 ? sockets::LastError() : sockets::kErrTooManySockets;
      for (std::size_t i = 0; i < queries_.size() && !sockets::ThreadCancelled(); ++i)
        Report(i, Failure(std::make_exception_ptr(ESocketError(static_cast<std::uint16_t>(code)))));
      return;
    }
    std::vector<sockets::TPollSet::TEvent> events;
    for (;;) {
      Admit();
      if (active_ == 0 || sockets::ThreadCancelled()) return;
      const int count = poll_.Wait(events, WaitUntilNextTimer());
      if (count < 0) {
        if (sockets::ThreadCancelled()) return;
        InterruptAll(sockets::LastError());
        continue;
      }
      in_round_ = true;
      for (const auto& event : events) Ready(event);
      in_round_ = false;
      CloseDeferred();
      if (lookups_) Resolved(lookups_->Take());
      // A full round may leave more events waiting: what they say comes
      // before a time-out, which a busy round would otherwise pass first.
      if (count < sockets::TPollSet::kMostEvents) FireTimers();
    }
  }

private:
  // Starts queries while the budget allows.
  void Admit() {
    while (next_ < queries_.size() && active_ < max_active_) {
      const std::size_t slot = NewSlot();
      TActive& a = *slots_[slot];
      a.Index = next_;
      a.Query = &queries_[next_++];
      a.Start = steady_clock::now();
      a.Deadline = a.Start + options_.Timeout;
      ++active_;
      if (auto known = HostAddressesWithoutLookup(a.Query->Host)) {
        Addresses(slot, std::move(*known), sockets::kErrHostNotFound);
        continue;
      }
      a.Stage = TStage::Lookup;
      SetTimer(slot, a.Deadline);
      const std::string& name = a.Query->Host;
      if (const auto cached = resolved_.find(name); cached != resolved_.end()) {
        Addresses(slot, cached->second.Addresses, cached->second.Error);
        continue;
      }
      auto& waiting = looking_up_[name];
      waiting.push_back(slot);
      if (waiting.size() == 1) {
        if (!lookups_) lookups_ = TLookups::Make(options_.MaxLookups, poll_);
        lookups_->Ask(lookups_, name);
      }
    }
  }

  std::size_t NewSlot() {
    if (free_.empty()) {
      slots_.push_back(std::make_unique<TActive>());
      return slots_.size() - 1;
    }
    const std::size_t slot = free_.back();
    free_.pop_back();
    slots_[slot] = std::make_unique<TActive>();
    return slot;
  }

  void Resolved(std::vector<TLookups::TAnswer> answers) {
    for (TLookups::TAnswer& answer : answers) {
      const auto waiting = looking_up_.find(answer.Name);
      std::vector<std::size_t> slots;
      if (waiting != looking_up_.end()) {
        slots = std::move(waiting->second);
        looking_up_.erase(waiting);
      }
      if (answer.Result != 0) answer.Addresses.clear();
      const int error = answer.Addresses.empty() ? (answer.Result != 0 ? answer.Result : sockets::kErrNoData) : 0;
      resolved_[answer.Name] = {answer.Addresses, error};
      for (const std::size_t slot : slots)
        if (slots_[slot] && slots_[slot]->Stage == TStage::Lookup) Addresses(slot, answer.Addresses, error);
    }
  }

  // The addresses to try, in turn; `error` says why there are none.
  void Addresses(std::size_t slot, TAddresses addresses, int error) {
    TActive& a = *slots_[slot];
    a.Addresses = std::move(addresses);
    if (a.Addresses.empty()) {
      Finish(slot, Failure(NotResolved(a.Query->Host, error)));
      return;
    }
    NextAddress(slot);
  }

  // The next address, its share of what is left of the time-out; the
  // query's error when none is left.
  void NextAddress(std::size_t slot) {
    TActive& a = *slots_[slot];
    CloseSocket(a);
    if (a.NextAddress >= a.Addresses.size()) {
      if (a.Query->Protocol == TQueryProtocol::Sntp)
        Finish(slot, Failure(NoSntpAnswer(a.Query->Host, a.Query->Port, options_.Timeout, a.Misses)));
      else
        Finish(slot, Failure(std::make_exception_ptr(ESocketError(static_cast<std::uint16_t>(a.ConnectError)))));
      return;
    }
    const std::size_t left = a.Addresses.size() - a.NextAddress;
    a.Address = a.Addresses[a.NextAddress++];
    a.Address.Port = a.Query->Port;
    const auto now = steady_clock::now();
    a.AddressDeadline = now + (std::max(a.Deadline, now) - now) / static_cast<long>(left);
    if (a.Query->Protocol == TQueryProtocol::Sntp)
      StartAsking(slot);
    else
      StartConnecting(slot);
  }

  void StartAsking(std::size_t slot) {
    TActive& a = *slots_[slot];
    a.Stage = TStage::Asking;
    a.Attempt = 0;
    a.Sent.clear();
    a.Socket = sockets::NewDatagramSocket(a.Address.V6);
    // A datagram socket's connect only binds it to its peer: the system then
    // drops datagrams from anywhere else.
    if (a.Socket == sockets::kInvalidSocket || sockets::StartConnect(a.Socket, a.Address) != 0 ||
        Watch(slot, true, false) != 0) {
      a.Misses.SocketError = sockets::LastError();
      NextAddress(slot);
      return;
    }
    SendRequest(slot);
  }

  // One try: a request, and its share of the address's time.
  void SendRequest(std::size_t slot) {
    TActive& a = *slots_[slot];
    const auto now = steady_clock::now();
    const auto try_deadline = now + (std::max(a.AddressDeadline, now) - now) / static_cast<long>(tries_ - a.Attempt);
    const TNtpTimestamp transmit = RandomTransmit(random_);
    const auto bytes = EncodeNtpPacket(SntpRequest(transmit));
    a.Sent.push_back({transmit, clock_()});
    if (sockets::SendNow(a.Socket, bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size())) {
      a.Misses.Failed(sockets::LastError());
      NextAddress(slot);
      return;
    }
    SetTimer(slot, try_deadline);
  }

  // Reads what came: an answer to one of the requests sent ends the query;
  // anything else is noted and passed over.
  void ReadDatagrams(std::size_t slot) {
    TActive& a = *slots_[slot];
    for (;;) {
      std::uint8_t buffer[512];
      sockets::TSocketAddress from;
      const int count = sockets::ReceiveFromNow(a.Socket, buffer, sizeof buffer, from);
      if (count < 0) {
        const int error = sockets::LastError();
        if (error == sockets::kErrWouldBlock) return;
        a.Misses.Failed(error);
        NextAddress(slot);
        return;
      }
      const std::int64_t t4 = clock_();
      // The connected socket only takes datagrams from the peer; this holds
      // on systems where it does not.
      if (!sockets::SameEndpoint(from, a.Address)) {
        a.Misses.Ignored = "a reply from " + sockets::AddressText(from) + " port " + std::to_string(from.Port);
        continue;
      }
      TNtpPacket reply;
      if (!DecodeNtpPacket(buffer, static_cast<std::size_t>(count), reply)) {
        a.Misses.Ignored = "a reply of " + std::to_string(count) + " bytes instead of 48";
        continue;
      }
      const auto match =
          std::find_if(a.Sent.begin(), a.Sent.end(), [&](const TSent& s) { return s.Transmit == reply.Originate; });
      if (match == a.Sent.end()) {
        a.Misses.Ignored = "a reply that did not echo the request (originate timestamp)";
        continue;
      }
      // The server's answer is all there is: any fault of it ends the query.
      TQueryResult result;
      try {
        result.Measure = CheckSntpAnswer(a.Query->Host, reply, match->T1, t4, options_.Timeout);
      } catch (...) {
        Finish(slot, Failure(std::current_exception()));
        return;
      }
      result.Reply = reply;
      result.T1 = match->T1;
      result.T4 = t4;
      result.StartNs = match->T1;
      result.EndNs = t4;
      result.Peer = from;
      Finish(slot, std::move(result));
      return;
    }
  }

  void StartConnecting(std::size_t slot) {
    TActive& a = *slots_[slot];
    a.Stage = TStage::Connecting;
    a.Socket = sockets::NewStreamSocket(a.Address.V6);
    if (a.Socket == sockets::kInvalidSocket) {
      a.ConnectError = sockets::LastError();
      NextAddress(slot);
      return;
    }
    a.StartNs = clock_();
    a.ExchangeStart = steady_clock::now();
    if (sockets::StartConnect(a.Socket, a.Address) == 0) {
      Connected(slot);
      return;
    }
    if (sockets::LastError() != sockets::kErrInProgress || Watch(slot, false, true) != 0) {
      a.ConnectError = sockets::LastError();
      NextAddress(slot);
      return;
    }
    SetTimer(slot, a.AddressDeadline);
  }

  void Connected(std::size_t slot) {
    TActive& a = *slots_[slot];
    if (Watch(slot, true, false) != 0) {
      a.ConnectError = sockets::LastError();
      NextAddress(slot);
      return;
    }
    a.Stage = TStage::Reading;
    a.Reply.emplace(a.Query->Host);
    SetTimer(slot, a.Deadline);
  }

  void ReadTimeProtocol(std::size_t slot) {
    TActive& a = *slots_[slot];
    for (;;) {
      std::uint8_t buffer[16];
      const int count = sockets::ReceiveNow(a.Socket, buffer, sizeof buffer);
      if (count < 0 && sockets::LastError() == sockets::kErrWouldBlock) return;
      try {
        if (count > 0) {
          a.Reply->Received(buffer, static_cast<std::size_t>(count));
          continue;
        }
        TQueryResult result;
        result.ServerTime = a.Reply->Ended(count == 0, count == 0 ? 0 : sockets::LastError());
        result.StartNs = a.StartNs;
        result.EndNs = clock_();
        result.Elapsed = steady_clock::now() - a.ExchangeStart;
        result.Peer = a.Address;
        Finish(slot, std::move(result));
      } catch (...) {
        Finish(slot, Failure(std::current_exception()));
      }
      return;
    }
  }

  void Ready(const sockets::TPollSet::TEvent& event) {
    const auto found = by_socket_.find(event.Socket);
    if (found == by_socket_.end()) return;  // ended earlier in this round
    const std::size_t slot = found->second;
    TActive& a = *slots_[slot];
    switch (a.Stage) {
      case TStage::Asking:
        if (event.Readable) ReadDatagrams(slot);
        break;
      case TStage::Connecting:
        if (!event.Writable) break;
        if (sockets::ConnectResult(a.Socket) == 0) {
          Connected(slot);
        } else {
          a.ConnectError = sockets::LastError();
          NextAddress(slot);
        }
        break;
      case TStage::Reading:
        if (event.Readable) ReadTimeProtocol(slot);
        break;
      case TStage::Lookup:
        break;
    }
  }

  // The wait of the query's stage ended without what it waited for: by its
  // time-out (kErrTimedOut), or by the layer's cancel (its code), which
  // ends it as it ends a blocking client's wait.
  void WaitEnded(std::size_t slot, int code) {
    TActive& a = *slots_[slot];
    const bool timed_out = code == sockets::kErrTimedOut;
    switch (a.Stage) {
      case TStage::Lookup:
        Finish(slot, Failure(NotResolved(a.Query->Host, code)));
        break;
      case TStage::Asking:
        if (timed_out && ++a.Attempt < tries_) {
          SendRequest(slot);
          break;
        }
        if (!timed_out) a.Misses.Failed(code);
        NextAddress(slot);
        break;
      case TStage::Connecting:
        a.ConnectError = code;
        NextAddress(slot);
        break;
      case TStage::Reading:
        if (timed_out) {
          Finish(slot, Failure(std::make_exception_ptr(a.Reply->TimedOut(TimeoutText(options_.Timeout)))));
          break;
        }
        try {
          a.Reply->Ended(false, code);
        } catch (...) {
          Finish(slot, Failure(std::current_exception()));
        }
        break;
    }
  }

  void InterruptAll(int code) {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot]) WaitEnded(slot, code);
  }

  int Watch(std::size_t slot, bool read, bool write) {
    TActive& a = *slots_[slot];
    if (poll_.Watch(a.Socket, read, write) != 0) return -1;
    by_socket_[a.Socket] = slot;
    return 0;
  }

  // Out of the poll set now; during a round of events closed after it: a
  // handle closed at once could come back as a new socket that the round's
  // later events then mistake for the old.
  void CloseSocket(TActive& a) {
    if (a.Socket == sockets::kInvalidSocket) return;
    poll_.Forget(a.Socket);
    by_socket_.erase(a.Socket);
    if (in_round_)
      to_close_.push_back(a.Socket);
    else
      sockets::CloseSocket(a.Socket);
    a.Socket = sockets::kInvalidSocket;
  }

  void CloseDeferred() {
    for (const sockets::TSocket socket : to_close_) sockets::CloseSocket(socket);
    to_close_.clear();
  }

  void SetTimer(std::size_t slot, steady_clock::time_point at) {
    // Marks count across the whole run: a slot's next query must not take a
    // timer of its last.
    TActive& a = *slots_[slot];
    a.Stamp = ++stamps_;
    timers_.push({at, slot, a.Stamp});
  }

  milliseconds WaitUntilNextTimer() {
    while (!timers_.empty()) {
      const TTimer& top = timers_.top();
      if (slots_[top.Slot] && slots_[top.Slot]->Stamp == top.Stamp) return sockets::TimeLeft(top.At);
      timers_.pop();
    }
    return sockets::kWaitForever;
  }

  void FireTimers() {
    const auto now = steady_clock::now();
    while (!timers_.empty() && timers_.top().At <= now) {
      const TTimer timer = timers_.top();
      timers_.pop();
      if (slots_[timer.Slot] && slots_[timer.Slot]->Stamp == timer.Stamp) WaitEnded(timer.Slot, sockets::kErrTimedOut);
    }
  }

  static TQueryResult Failure(std::exception_ptr error) {
    TQueryResult result;
    result.Error = std::move(error);
    return result;
  }

  void Finish(std::size_t slot, TQueryResult result) {
    TActive& a = *slots_[slot];
    CloseSocket(a);
    // A failure took the whole query's time; a Time Protocol answer says
    // how long its exchange took.
    if (result.Error) result.Elapsed = steady_clock::now() - a.Start;
    result.Started = a.Start;
    const std::size_t index = a.Index;
    slots_[slot].reset();
    free_.push_back(slot);
    --active_;
    Report(index, std::move(result));
  }

  void Report(std::size_t index, TQueryResult result) {
    if (!sockets::ThreadCancelled()) done_(index, std::move(result));
  }

  const std::vector<TTimeQuery>& queries_;
  const TQueryOptions& options_;
  const std::function<void(std::size_t, TQueryResult)>& done_;
  TClock clock_;
  std::size_t max_active_ = 1;
  int tries_ = 3;
  std::size_t next_ = 0, active_ = 0;
  std::uint64_t stamps_ = 0;
  std::vector<std::unique_ptr<TActive>> slots_;
  std::vector<std::size_t> free_;
  std::unordered_map<sockets::TSocket, std::size_t> by_socket_;
  std::vector<sockets::TSocket> to_close_;
  bool in_round_ = false;
  std::priority_queue<TTimer, std::vector<TTimer>, std::greater<>> timers_;
  struct TResolved {
    TAddresses Addresses;
    int Error = 0;  // the lookup's code when it found none
  };
  std::unordered_map<std::string, TResolved> resolved_;
  std::unordered_map<std::string, std::vector<std::size_t>> looking_up_;
  std::shared_ptr<TLookups> lookups_;
  std::random_device random_;
  sockets::TPollSet poll_;
};

}  // namespace

void RunTimeQueries(const std::vector<TTimeQuery>& queries, const TQueryOptions& options,
                    const std::function<void(std::size_t index, TQueryResult result)>& done) {
  if (queries.empty()) return;
  TRun run(queries, options, done);
  run.Go();
}
