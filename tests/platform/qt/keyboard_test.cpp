// Closing one of the program's windows gives the keyboard back to the one
// used before it: window managers pass over windows kept off the taskbar,
// and every window of a tray program is, so the focus went nowhere.
#include "platform/qt/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

struct TWindows {
  QWidget first, second, third;
  TWindows() {
    for (QWidget* window : {&first, &second, &third}) {
      window->resize(200, 100);
      new QLineEdit(window);
    }
  }
  static bool Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
  }
};

TEST(ReturnFocusOnClose, TheWindowUsedBeforeTakesTheKeyboardBack) {
  ReturnFocusOnClose(*qApp);
  TWindows w;
  ASSERT_TRUE(TWindows::Activate(w.first));
  ASSERT_TRUE(TWindows::Activate(w.second));
  ASSERT_TRUE(TWindows::Activate(w.third));
  // The last used before it, not the first opened.
  w.third.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.second; }, 2000));
  // One already hidden is passed over.
  ASSERT_TRUE(TWindows::Activate(w.third));
  w.second.hide();
  w.third.close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w.first; }, 2000));
  // A window that took the focus meanwhile keeps it.
  ASSERT_TRUE(TWindows::Activate(w.second));
  w.second.close();
  ASSERT_TRUE(TWindows::Activate(w.third));
  QTest::qWait(300);
  EXPECT_EQ(QApplication::activeWindow(), &w.third);
}

}  // namespace
