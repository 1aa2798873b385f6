// The display mode and the way into the tray and back, on two plain
// windows and a tray whose presence the test decides.
#include "app/qt/windowmode.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/qt/windowhints.h"

namespace {

// A main window that hands its events on as the program's does.
class TMainWindow final : public QWidget {
public:
  TMainWindow() : QWidget(nullptr, Qt::Window) { resize(200, 80); }
  TWindowMode* mode = nullptr;

protected:
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (mode) mode->MainWindowChanged(event);
  }
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (mode) mode->MainWindowShown();
  }
};

struct WindowModeTest : ::testing::Test {
  void SetUp() override {
    clock_window.resize(140, 36);
    mode = std::make_unique<TWindowMode>(
        main_window, TWindowMode::THooks{[this] { return clock_mode; }, [this] { return tray; }, {}});
    main_window.mode = mode.get();
    mode->SetClockWindow(&clock_window);
  }
  void TearDown() override { main_window.mode = nullptr; }

  static void Settle() {
    QTest::qWait(0);
    QCoreApplication::processEvents();
  }

  bool clock_mode = false;
  bool tray = true;
  TMainWindow main_window;
  QWidget clock_window{nullptr, Qt::Tool | Qt::FramelessWindowHint};
  std::unique_ptr<TWindowMode> mode;
};

TEST_F(WindowModeTest, TheModeDecidesWhichWindowShows) {
  const struct {
    bool clock_mode;
    bool clock_window_exists;
    bool main_shown;
    bool clock_shown;
  } rows[] = {
      {false, true, true, false},
      {true, true, false, true},
      // Before the clock window exists the main window is the only one.
      {true, false, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "clock mode " << row.clock_mode << ", clock window " << row.clock_window_exists);
    clock_mode = row.clock_mode;
    mode->SetClockWindow(row.clock_window_exists ? &clock_window : nullptr);
    mode->ApplyDisplayMode();
    EXPECT_EQ(main_window.isVisible(), row.main_shown);
    EXPECT_EQ(clock_window.isVisible(), row.clock_shown);
    // Switching back shows the main window alone.
    clock_mode = false;
    mode->SetClockWindow(&clock_window);
    mode->ApplyDisplayMode();
    EXPECT_TRUE(main_window.isVisible());
    EXPECT_FALSE(clock_window.isVisible());
  }
}

TEST_F(WindowModeTest, WithATrayMinimisingHidesEverythingUntilRestored) {
  for (bool in_clock_mode : {false, true}) {
    SCOPED_TRACE(in_clock_mode ? "clock mode" : "main window mode");
    clock_mode = in_clock_mode;
    mode->ApplyDisplayMode();
    mode->MinimizeApplication();
    EXPECT_FALSE(main_window.isVisible());
    EXPECT_FALSE(clock_window.isVisible());
    EXPECT_TRUE(mode->Minimized());
    EXPECT_TRUE(mode->OutOfSight());
    // The clock window's one-shot after start does not bring it back.
    mode->ApplyDisplayMode();
    EXPECT_FALSE(main_window.isVisible());
    EXPECT_FALSE(clock_window.isVisible());

    mode->RestoreApplication();
    EXPECT_FALSE(mode->Minimized());
    EXPECT_FALSE(main_window.isMinimized());
    EXPECT_EQ(main_window.isVisible(), !in_clock_mode);
    EXPECT_EQ(clock_window.isVisible(), in_clock_mode);
  }
}

TEST_F(WindowModeTest, WithoutATrayMinimisingKeepsTheMainWindowOnTheTaskbar) {
  tray = false;
  clock_mode = true;
  mode->ApplyDisplayMode();
  mode->MinimizeApplication();
  Settle();
  // Also in clock mode: the clock window has no taskbar entry.
  EXPECT_TRUE(main_window.isVisible());
  EXPECT_TRUE(main_window.isMinimized());
  EXPECT_FALSE(clock_window.isVisible());
  EXPECT_FALSE(SkipsTaskbar(&main_window));
  EXPECT_FALSE(mode->Minimized());
  EXPECT_TRUE(mode->OutOfSight());

  // The user brings it back through its taskbar entry: the clock window
  // takes over, after the state change.
  main_window.setWindowState(main_window.windowState() & ~Qt::WindowMinimized);
  Settle();
  EXPECT_FALSE(main_window.isVisible());
  EXPECT_TRUE(clock_window.isVisible());
}

TEST_F(WindowModeTest, TheUsersMinimiseGoesIntoTheTrayWhileThereIsOne) {
  mode->ApplyDisplayMode();
  ASSERT_TRUE(SkipsTaskbar(&main_window)) << "the tray icon stands for the window";
  main_window.showMinimized();
  Settle();
  EXPECT_FALSE(main_window.isVisible());
  EXPECT_TRUE(mode->Minimized());
  mode->RestoreApplication();
  EXPECT_TRUE(main_window.isVisible());
  EXPECT_FALSE(main_window.isMinimized());

  // Once the tray has gone the minimised window gets its entry back.
  tray = false;
  main_window.showMinimized();
  Settle();
  EXPECT_TRUE(main_window.isVisible());
  EXPECT_FALSE(mode->Minimized());
  EXPECT_FALSE(SkipsTaskbar(&main_window));
}

TEST_F(WindowModeTest, TheMainWindowKeepsOffTheTaskbarOnlyWhileATrayRuns) {
  for (bool with_tray : {true, false, true}) {
    tray = with_tray;
    main_window.hide();
    main_window.show();
    EXPECT_EQ(SkipsTaskbar(&main_window), with_tray);
  }
}

}  // namespace
