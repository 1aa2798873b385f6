#include "timekeeping/qt/backgroundget.h"

#include <QMetaObject>
#include <QPointer>
#include <atomic>

#include "platform/sockets.h"

struct TBackgroundGet::TWorker {
  std::thread Thread;
  std::atomic<bool> Done{false};
};

TBackgroundGet::TBackgroundGet(const TGetSet& workflow, QObject* parent) : QObject(parent), workflow_(workflow) {}

TBackgroundGet::~TBackgroundGet() {
  done_ = nullptr;
  // The fetches' sources and clock are about to go: a wait under way ends
  // now rather than at its time-out.
  if (Running() > 0 && sockets::IsBlocking()) sockets::CancelBlockingCall();
  std::lock_guard lock(mutex_);
  for (const auto& worker : workers_) worker->Thread.join();
}

bool TBackgroundGet::Start(TGetRequest request, std::function<void(TGetResult)> done) {
  if (Waiting()) return false;
  JoinFinished();
  done_ = std::move(done);
  const std::uint64_t number = ++number_;
  auto worker = std::make_unique<TWorker>();
  TWorker* raw = worker.get();
  {
    std::lock_guard lock(mutex_);
    workers_.push_back(std::move(worker));
  }
  raw->Thread = std::thread([this, raw, number, request = std::move(request)] {
    TGetResult result = workflow_.Measure(request);
    // Queued to this object's thread; the destructor joins before the
    // object goes, so `this` is there to take it.
    QMetaObject::invokeMethod(
        this, [this, number, result = std::move(result)]() mutable { Finished(number, std::move(result)); },
        Qt::QueuedConnection);
    raw->Done = true;
  });
  return true;
}

void TBackgroundGet::Cancel() {
  done_ = nullptr;
  ++number_;
}

std::size_t TBackgroundGet::Running() const {
  std::lock_guard lock(mutex_);
  std::size_t running = 0;
  for (const auto& worker : workers_) running += worker->Done ? 0 : 1;
  return running;
}

void TBackgroundGet::Finished(std::uint64_t number, TGetResult result) {
  JoinFinished();
  if (number != number_ || !done_) return;
  // Taken first: `done` may start the next fetch.
  const std::function<void(TGetResult)> done = std::exchange(done_, nullptr);
  done(std::move(result));
}

void TBackgroundGet::JoinFinished() {
  std::lock_guard lock(mutex_);
  std::erase_if(workers_, [](const std::unique_ptr<TWorker>& worker) {
    if (!worker->Done) return false;
    worker->Thread.join();
    return true;
  });
}
