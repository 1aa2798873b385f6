// The console's Ctrl+Break reaches the event loop as SIGBREAK, and the
// session's end as SIGTERM.
#include <gtest/gtest.h>
#include <windows.h>

#include <QTest>
#include <csignal>
#include <vector>

#include "fixtures/wine.h"
#include "platform/qt/signalwatcher.h"

TEST(SignalWatcher, TheConsolesBreakArrivesThroughTheEventLoop) {
  // The test runs without a console of its own where its output is a pipe.
  if (!GetConsoleWindow() && !AllocConsole()) GTEST_SKIP() << "no console to send a break on";
  TSignalWatcher watcher;
  std::vector<int> received;
  QObject::connect(&watcher, &TSignalWatcher::received, [&received](int signo) { received.push_back(signo); });
  // To this process group: ours, as the console's only one.
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 3000));
  EXPECT_EQ(received, (std::vector<int>{SIGBREAK}));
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
