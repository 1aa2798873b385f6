// The console's Ctrl+C and Ctrl+Break reach the event loop as SIGINT and
// SIGBREAK, its close and the session's end as SIGTERM.
#include <gtest/gtest.h>
#include <windows.h>

#include <QTest>
#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

#include "fixtures/console.h"
#include "fixtures/wine.h"
#include "platform/qt/signalwatcher.h"

void ArrivesThroughTheEventLoop(DWORD event, int signo) {
  const fixtures::TOwnConsole console;
  if (!console.Ok()) GTEST_SKIP() << "no console of the test's own could be made";
  TSignalWatcher watcher;
  std::vector<int> received;
  QObject::connect(&watcher, &TSignalWatcher::received, [&received](int got) { received.push_back(got); });
  ASSERT_TRUE(console.Send(event)) << GetLastError();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 3000));
  EXPECT_EQ(received, (std::vector<int>{signo}));
}

TEST(SignalWatcher, TheConsolesCtrlCArrivesThroughTheEventLoop) { ArrivesThroughTheEventLoop(CTRL_C_EVENT, SIGINT); }

TEST(SignalWatcher, TheConsolesBreakArrivesThroughTheEventLoop) {
  if (fixtures::RunsUnderWine()) GTEST_SKIP() << "Wine's console sends Ctrl+C alone, no Ctrl+Break";
  ArrivesThroughTheEventLoop(CTRL_BREAK_EVENT, SIGBREAK);
}

// The console's handler runs on a thread of the system's, which ends the
// process as soon as it returns: a close, log-off or shut-down is told to
// the event loop and held until the watcher is gone, as the program has
// saved by then; Ctrl+C and Ctrl+Break are told and done with. (Wine ends
// a closed console's programs without calling their handlers, so the
// handler is called here as the system would.)
TEST(SignalWatcher, TheConsolesCloseWaitsUntilTheProgramHasEnded) {
  struct Case {
    DWORD event;
    int signo;
    bool waits;
  };
  for (const Case c : {Case{CTRL_CLOSE_EVENT, SIGTERM, true}, Case{CTRL_LOGOFF_EVENT, SIGTERM, true},
                       Case{CTRL_SHUTDOWN_EVENT, SIGTERM, true}, Case{CTRL_C_EVENT, SIGINT, false},
                       Case{CTRL_BREAK_EVENT, SIGBREAK, false}}) {
    SCOPED_TRACE(c.event);
    auto watcher = std::make_unique<TSignalWatcher>();
    std::vector<int> received;
    std::atomic<bool> returned{false};
    bool returned_when_told = false;
    QObject::connect(watcher.get(), &TSignalWatcher::received, [&](int signo) {
      received.push_back(signo);
      returned_when_told = returned.load();
    });
    bool taken = false;
    std::thread system([&] {
      taken = TSignalWatcher::ConsoleEvent(c.event);
      returned = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 3000));
    EXPECT_EQ(received, (std::vector<int>{c.signo}));
    if (c.waits) {
      EXPECT_FALSE(returned_when_told);
      // Well within the system's grace: the handler still holds.
      QTest::qWait(300);
      EXPECT_FALSE(returned) << "returned while the program still ran";
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 3000)) << "held a Ctrl+C";
    }
    watcher.reset();
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 3000)) << "held after the program ended";
    system.join();
    EXPECT_TRUE(taken);
  }
}

// An event the program does not watch, or one without a watcher, is left
// to the system's own handling (which ends the process).
TEST(SignalWatcher, AnEventNotWatchedIsLeftToTheSystem) {
  EXPECT_FALSE(TSignalWatcher::ConsoleEvent(CTRL_C_EVENT));
  TSignalWatcher watcher({SIGINT});
  EXPECT_FALSE(TSignalWatcher::ConsoleEvent(CTRL_BREAK_EVENT));
  EXPECT_FALSE(TSignalWatcher::ConsoleEvent(CTRL_CLOSE_EVENT));
  EXPECT_TRUE(TSignalWatcher::ConsoleEvent(CTRL_C_EVENT));
}

TEST(SignalWatcher, OnlyOneWatcherAtATime) {
  TSignalWatcher first;
  EXPECT_THROW(TSignalWatcher second, std::logic_error);
  EXPECT_GE(first.PendingDescriptor(), 0);
}

// The session's end reaches a hidden top-level window of the watcher's: the
// question is always yes with nothing done, the end itself is told before
// the message returns (the system ends the process then), and an end that
// another program called off is no end.
TEST(SignalWatcher, TheSessionsEndIsToldBeforeItsMessageReturnsAndOnlyWhenItComes) {
  TSignalWatcher watcher;
  std::vector<int> received;
  QObject::connect(&watcher, &TSignalWatcher::received, [&received](int signo) { received.push_back(signo); });
  const HWND window = static_cast<HWND>(watcher.SessionWindow());
  if (!window && fixtures::RunsUnderWine())
    GTEST_SKIP() << "Wine without a display makes no windows (its null driver does: Graphics=null)";
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow()) << "a message-only window hears no session's end";
  EXPECT_FALSE(IsWindowVisible(window));

  EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  EXPECT_EQ(SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF), 0);
  EXPECT_TRUE(received.empty()) << "asked, or called off: the program goes on";
  SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  EXPECT_EQ(received, (std::vector<int>{SIGTERM})) << "told at once, without the event loop";
}

TEST(SignalWatcher, TheSessionsEndIsNotToldWhereSigtermIsNotWatched) {
  TSignalWatcher watcher({SIGINT});
  std::vector<int> received;
  QObject::connect(&watcher, &TSignalWatcher::received, [&received](int signo) { received.push_back(signo); });
  if (!watcher.SessionWindow() && fixtures::RunsUnderWine())
    GTEST_SKIP() << "Wine without a display makes no windows (its null driver does: Graphics=null)";
  ASSERT_NE(watcher.SessionWindow(), nullptr);
  SendMessageW(static_cast<HWND>(watcher.SessionWindow()), WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(received.empty());
}
