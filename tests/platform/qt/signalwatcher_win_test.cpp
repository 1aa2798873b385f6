// The console's Ctrl+Break reaches the event loop as SIGBREAK.
#include <gtest/gtest.h>
#include <windows.h>

#include <QTest>
#include <csignal>
#include <vector>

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
