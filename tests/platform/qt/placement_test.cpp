#include "platform/qt/placement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A window opened from another goes beside it, never over it, while the
// screen has room on some side.
TEST(PlaceBeside, TheFirstSideWithRoomElseTheRoomiestKeptOnTheScreen) {
  const QRect screen(0, 0, 1920, 1080);
  const QSize size(371, 420);
  struct Case {
    const char* where;
    QRect other;
    QPoint place;
  } cases[] = {
      {"right", QRect(700, 300, 377, 300), QPoint(1085, 300)},
      {"left: the right edge is near", QRect(1400, 300, 377, 300), QPoint(1021, 300)},
      {"below: wide", QRect(100, 100, 1700, 300), QPoint(100, 408)},
      {"above: wide and low", QRect(100, 600, 1700, 300), QPoint(100, 172)},
      // Low on the screen: beside, but lifted so the bottom stays on it.
      {"right, lifted", QRect(200, 900, 377, 150), QPoint(585, 660)},
      // Nowhere with room: the roomiest side, on the screen.
      {"no room", QRect(10, 10, 1900, 1060), QPoint(1549, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const QPoint place = PlaceBeside(c.other, size, screen);
    EXPECT_EQ(place, c.place);
    const QRect placed(place, size);
    EXPECT_TRUE(screen.contains(placed));
    if (std::string(c.where) != "no room") {
      EXPECT_FALSE(placed.intersects(c.other));
    }
  }
  // A screen that does not start at 0, 0 (the second of two): room on the
  // left only.
  EXPECT_EQ(PlaceBeside(QRect(2500, 100, 377, 300), size, QRect(1920, 0, 1280, 1024)), QPoint(2121, 100));
}

}  // namespace
