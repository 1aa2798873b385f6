// Signals reach the event loop as Qt signals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <csignal>
#include <vector>

#include "platform/qt/signalwatcher.h"

TEST(SignalWatcher, EachSignalArrivesThroughTheEventLoop) {
  // Made before the raises, since the default action of both signals ends the process.
  TSignalWatcher watcher({SIGHUP, SIGUSR1});
  std::vector<int> received;
  QObject::connect(&watcher, &TSignalWatcher::received, [&received](int signo) { received.push_back(signo); });
  ASSERT_EQ(raise(SIGHUP), 0);
  ASSERT_EQ(raise(SIGUSR1), 0);
  // raise() returns only once a handler has run, so an empty list shows that delivery waits for
  // the event loop, which qWaitFor turns.
  EXPECT_TRUE(received.empty()) << "nothing happens inside the handler";
  EXPECT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 2000));
  EXPECT_EQ(received, (std::vector<int>{SIGHUP, SIGUSR1}));
}
