// The Clock history window: the drift line and a drawing that shows the
// points, the set and the fitted line.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <utility>

#include "fixtures/scratch_dir.h"
#include "platform/qt/windowhints.h"
#include "timekeeping/qt/historywindow.h"

namespace {

constexpr std::int64_t kHourMs = 3'600'000;
constexpr std::int64_t k2027 = 1798761600000;

THistoryRecord Check(std::int64_t unix_ms, std::int64_t offset_ns, bool set = false) {
  THistoryRecord r;
  r.UnixMs = unix_ms;
  r.Event = set ? THistoryEvent::Set : THistoryEvent::Check;
  r.Server = "Pool";
  r.OffsetNs = offset_ns;
  r.ClockSet = set;
  return r;
}

int CountColour(const QImage& image, QColor colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) ++count;
  return count;
}

TEST(HistoryWindow, DrawsThePointsTheSetAndTheDrift) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  THistoryWindow window(path);
  window.Reload();
  EXPECT_EQ(window.DriftLine(), QStringLiteral("Not enough checks yet: 3 more are needed"));

  ASSERT_TRUE(AppendHistory(path, Check(k2027, 400'000'000)));
  ASSERT_TRUE(AppendHistory(path, Check(k2027 + kHourMs, 400'000'000, true)));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(AppendHistory(path, Check(k2027 + (2 + i) * kHourMs, -1'800'000LL * i)));
  window.resize(640, 360);
  window.Reload();
  EXPECT_EQ(window.DriftLine(), QStringLiteral("Your clock gains 0.04 s a day (0.5 ppm)"));
  const QImage image = window.findChild<QWidget*>(QStringLiteral("HistoryPlot"))->grab().toImage();
  EXPECT_GT(CountColour(image, QColor(30, 80, 200)), 6 * 10);  // the points
  EXPECT_GT(CountColour(image, QColor(200, 60, 40)), 50);      // the set's mark
  EXPECT_GT(CountColour(image, QColor(40, 120, 40)), 100);     // the line since the set
}

// The rows of an image where a colour is drawn: the first and the last.
std::pair<int, int> RowsOf(const QImage& image, QColor colour) {
  int first = -1, last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == colour) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

int FirstColumnOf(const QImage& image, QColor colour) {
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixelColor(x, y) == colour) return x;
  return -1;
}

// A set of 2.5 s, then checks of -0.4 to -4.4 ms: the checks fill the
// drawing's height (the set's offset is no reading and sets no scale), the
// set is a mark inside the frame though it comes first, and no label is cut
// at the drawing's edge.
TEST(HistoryWindow, TheChecksSetTheScaleAndNothingIsCut) {
  TScratchDir dir;
  const std::string path = dir.File(kHistoryFileName);
  ASSERT_TRUE(AppendHistory(path, Check(k2027, 2'500'000'000, true)));
  for (int i = 0; i < 11; ++i)
    ASSERT_TRUE(AppendHistory(path, Check(k2027 + (1 + i) * kHourMs / 20, -400'000 - 400'000LL * i)));
  THistoryWindow window(path);
  window.resize(640, 360);
  window.Reload();
  auto* plot = window.findChild<QWidget*>(QStringLiteral("HistoryPlot"));
  const QImage image = plot->grab().toImage();
  const auto [top, bottom] = RowsOf(image, QColor(30, 80, 200));
  ASSERT_GE(top, 0);
  EXPECT_GT(bottom - top, image.height() / 2) << "the checks drawn flat";
  const int frame = FirstColumnOf(image, QColor(90, 90, 90));
  const int set = FirstColumnOf(image, QColor(200, 60, 40));
  ASSERT_GE(frame, 0);
  EXPECT_GT(set, frame + 3) << "the set drawn on the frame";
  // The leftmost column is the background's: every label fits.
  for (int y = 0; y < image.height(); ++y) ASSERT_EQ(image.pixelColor(0, y), QColor(Qt::white)) << y;
  // Eleven checks over half an hour: what is missing is said.
  EXPECT_EQ(window.DriftLine(), QStringLiteral("Not enough checks yet: they span 30 minutes of the hour needed"));
}

// A hundred thousand checks: drawn a column at a time, and the window keeps
// 16 bytes a point of them.
TEST(HistoryWindow, ALongHistoryIsDrawnAColumnAtATime) {
  TScratchDir dir;
  std::string text = std::string(kHistoryHeader) + "\r\n";
  for (int i = 0; i < 100'000; ++i) text += HistoryLine(Check(k2027 + i * 60'000LL, (i % 100) * 10'000LL)) + "\r\n";
  dir.Write(kHistoryFileName, text);
  THistoryWindow window(dir.File(kHistoryFileName));
  window.resize(640, 360);
  window.Reload();
  const QImage image = window.findChild<QWidget*>(QStringLiteral("HistoryPlot"))->grab().toImage();
  const auto [top, bottom] = RowsOf(image, QColor(30, 80, 200));
  EXPECT_GT(bottom - top, image.height() / 2);
  EXPECT_TRUE(window.DriftLine().startsWith(QStringLiteral("No measurable drift")) ||
              window.DriftLine().startsWith(QStringLiteral("Your clock")))
      << window.DriftLine().toStdString();
}

TEST(HistoryWindow, EscapeClosesIt) {
  TScratchDir dir;
  THistoryWindow window(dir.File(kHistoryFileName));
  window.ShowInFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_NE(window.focusWidget(), nullptr);
  QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

// Opened again while it is an icon, it comes back; where the tray shows the
// program it stays off the taskbar, elsewhere it keeps its entry.
TEST(HistoryWindow, OpeningItRestoresItFromAnIconOffTheTaskbar) {
  TScratchDir dir;
  bool skip = true;
  THistoryWindow window(dir.File(kHistoryFileName), [&skip] { return skip; });
  window.ShowInFront();
  EXPECT_TRUE(SkipsTaskbar(&window));
  window.showMinimized();
  ASSERT_TRUE(window.isMinimized());
  window.ShowInFront();
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.isVisible());
  window.close();
  skip = false;
  window.ShowInFront();
  EXPECT_FALSE(SkipsTaskbar(&window));
}

}  // namespace
