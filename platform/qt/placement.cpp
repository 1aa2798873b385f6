#include "platform/qt/placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

bool OnSomeScreen(QPoint place, QSize size) {
  const QRect grip(place, QSize(size.width(), std::min(size.height(), 24)));
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect visible = screen->availableGeometry().intersected(grip);
    // One screen alone must show enough of the strip. On a screen 1920 wide, a window 800 wide at
    // x 1880 shows 40 pixels and passes; at 1900 it shows 20 and fails. Strips smaller than the
    // limits must show whole.
    if (visible.width() >= std::min(40, grip.width()) && visible.height() >= std::min(12, grip.height())) return true;
  }
  return false;
}

QPoint ReachablePlace(QPoint saved, QPoint design, QSize size) {
  if (OnSomeScreen(saved, size)) return saved;
  if (OnSomeScreen(design, size)) return design;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) return primary->availableGeometry().topLeft();
  return design;
}

void KeepOnScreen(QWidget* window, QPoint design) {
  window->move(ReachablePlace(window->pos(), design, window->size()));
}

QPoint PlaceBeside(const QRect& other, QSize size, const QRect& screen) {
  // Apart enough that the two frames read as two windows.
  constexpr int kGap = 8;
  const auto clamp_x = [&](int x) {
    // QRect's right() is left plus width less 1, hence the + 1. The max keeps the bounds in order
    // for a window wider than the screen, which then starts at the left edge.
    return std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
  };
  const auto clamp_y = [&](int y) {
    return std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  };
  struct TSide {
    QPoint place;
    int room;  // on that side, less what the window needs; negative: too little
  };
  // In order of preference. With the screen's right() at 1919, the other's at 999 and a width of
  // 900, the window goes to x 1008 with room 12.
  const TSide sides[] = {
      {{other.right() + 1 + kGap, clamp_y(other.top())}, screen.right() - other.right() - kGap - size.width()},
      {{other.left() - kGap - size.width(), clamp_y(other.top())}, other.left() - screen.left() - kGap - size.width()},
      {{clamp_x(other.left()), other.bottom() + 1 + kGap}, screen.bottom() - other.bottom() - kGap - size.height()},
      {{clamp_x(other.left()), other.top() - kGap - size.height()}, other.top() - screen.top() - kGap - size.height()},
  };
  for (const TSide& side : sides)
    if (side.room >= 0) return side.place;
  // Here every room is negative; on a tie the earlier side stays. Clamping may then make the
  // window overlap the other.
  const TSide* best = &sides[0];
  for (const TSide& side : sides)
    if (side.room > best->room) best = &side;
  return {clamp_x(best->place.x()), clamp_y(best->place.y())};
}

bool MoveBeside(QWidget& window, const QWidget* other) {
  if (!other || !other->isVisible() || !other->screen()) return false;
  // What the first show would do to a window nobody sized.
  if (!window.isVisible() && !window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  // Not mapped yet, the window has no frame of its own: it takes the
  // other window's.
  const QRect frame = other->frameGeometry();
  const bool mapped = window.isVisible() && window.frameGeometry().size() != window.size();
  const QSize own = mapped ? window.frameGeometry().size() : window.size() + frame.size() - other->size();
  const QPoint corner = PlaceBeside(frame, own, other->screen()->availableGeometry());
  // move() places the frame's corner, as PlaceBeside gives it.
  window.move(corner);
  return true;
}
