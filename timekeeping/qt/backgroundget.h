// The host panel's fetch on a thread of its own, as the Compare window asks
// its servers: the window's thread (the clock, the moon, the menus) goes on
// while a server is slow. The result comes back on the owner's thread; a
// cancelled one is dropped when it comes, its fetch running out its
// time-out meanwhile.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "timekeeping/getset.h"

class TBackgroundGet final : public QObject {
  Q_OBJECT
public:
  // `workflow` measures (TGetSet::Measure, from the thread); it must
  // outlive this object.
  explicit TBackgroundGet(const TGetSet& workflow, QObject* parent = nullptr);
  // Ends the socket waits of the fetches still running and waits for
  // their threads.
  ~TBackgroundGet() override;
  TBackgroundGet(const TBackgroundGet&) = delete;
  TBackgroundGet& operator=(const TBackgroundGet&) = delete;

  // Starts a fetch; `done` runs with its result on this object's thread
  // unless it is cancelled first. One at a time: false while one waits.
  bool Start(TGetRequest request, std::function<void(TGetResult)> done);
  // A fetch is waiting for its result.
  bool Waiting() const { return static_cast<bool>(done_); }
  // Its result is dropped; nothing more comes of it.
  void Cancel();
  // Fetches whose threads still run (cancelled ones included).
  std::size_t Running() const;

private:
  struct TWorker;
  void Finished(std::uint64_t number, TGetResult result);
  void JoinFinished();

  const TGetSet& workflow_;
  std::function<void(TGetResult)> done_;
  std::uint64_t number_ = 0;  // of the fetch whose result is awaited
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<TWorker>> workers_;
};
