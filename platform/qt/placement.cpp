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
