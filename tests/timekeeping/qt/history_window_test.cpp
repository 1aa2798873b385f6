// The Clock history window: the drift line and a drawing that shows the
// points, the set and the fitted line.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QTest>

#include "fixtures/scratch_dir.h"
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
  EXPECT_EQ(window.DriftLine(), QStringLiteral("Not enough checks yet"));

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

TEST(HistoryWindow, EscapeClosesIt) {
  TScratchDir dir;
  THistoryWindow window(dir.File(kHistoryFileName));
  window.ShowInFront();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_NE(window.focusWidget(), nullptr);
  QTest::keyClick(window.focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
