// Asking many time servers at once on one thread: each query a small state
// machine over a non-blocking socket (SNTP over UDP, the Time Protocol over
// TCP), all of them waited on by one poll set, their names looked up on a
// few threads of their own. Each query has the one time-out from its start;
// at most the handle budget of them run at once and the rest start as
// others end, so a list far longer than the budget still ends. T_Sntp's
// Fetch is one query of it; the comparison asks a whole list.
//
// Every reply goes through the protocols' own checks (CheckSntpAnswer,
// TTimeProtocolReply): a result without an error is a sound reading.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "net/sntp.h"
#include "net/tcpip.h"
#include "platform/sockets.h"
#include "platform/sysutils.h"

enum class TQueryProtocol : std::uint8_t { TimeProtocol, Sntp };

struct TTimeQuery {
  TQueryProtocol Protocol = TQueryProtocol::Sntp;
  std::string Host;  // a name, a dotted IPv4 or an IPv6 address (also in brackets)
  std::uint16_t Port = 123;
};

// What one query came to.
struct TQueryResult {
  // Set for every failed or doubtful exchange, as the blocking clients
  // raise it (ETcpIpError, ESocketError, ESntpKissOfDeath); nothing else
  // then counts.
  std::exception_ptr Error;
  sockets::TSocketAddress Peer;  // the address that answered, with its port
  // SNTP: the reply, when its request left and when it came (t1 and t4 by
  // the clock), and the offset and delay they give.
  TNtpPacket Reply;
  std::int64_t T1 = 0, T4 = 0;
  TSntpMeasure Measure{0, 0};
  // The Time Protocol: the server's time, universal.
  TDateTime ServerTime = 0;
  // The clock when the exchange with the address that answered began and
  // ended.
  std::int64_t StartNs = 0, EndNs = 0;
  // By the steady clock: when the query began, and how long the Time
  // Protocol's exchange took (for a failure, the whole query).
  std::chrono::steady_clock::time_point Started;
  std::chrono::steady_clock::duration Elapsed{};
};

struct TQueryOptions {
  std::chrono::milliseconds Timeout = kDefaultTimeout;  // each query's, from its start
  int Tries = 3;                                        // SNTP requests to one address
  // Nanoseconds since 1970 UTC, the clock the offsets are measured against;
  // the system's when unset. Called on the running thread only.
  std::function<std::int64_t()> Clock;
  // Queries under way at once; 0 for what sockets::HandleBudget allows.
  std::size_t MaxSockets = 0;
  std::size_t MaxLookups = 8;  // names looked up at once
};

// Runs every query until it has ended, calling `done` on this thread once
// for each as it ends, in the order they end. Returns early, without a call
// for the rest, once the thread's TCancelScope is cancelled. A cancel of the
// whole layer (CancelBlockingCall, the cancel descriptor) fails what is
// waiting then with kErrInterrupted, as it ends the blocking clients' waits.
void RunTimeQueries(const std::vector<TTimeQuery>& queries, const TQueryOptions& options,
                    const std::function<void(std::size_t index, TQueryResult result)>& done);
