// The moon as an icon drawn at whatever size it is asked for: the tray's
// own pixel size, HiDPI included, from the same phase angle as the phase
// picture. The lit part is light, the dark part dark grey, and a mid-grey
// rim rings the whole disc, so a full moon, a new moon and a thin crescent
// all show on dark and light panels alike; a crescent of a few per cent is
// drawn a couple of pixels wide rather than thinner than a pixel. The
// window's picture keeps its bitmaps.
#pragma once

#include <QColor>
#include <QIcon>
#include <QIconEngine>
#include <QImage>

#include "platform/sysutils.h"

class TMoonIconEngine final : public QIconEngine {
public:
  // Phase angle in degrees, 0 <= x < 360: 0 full, 180 new, below 180
  // waxing; southern: turned by half a turn, as seen south of the equator.
  TMoonIconEngine(long double phase_angle, bool southern);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QIconEngine* clone() const override;
  QString key() const override;

  // The colours, for the tests and the end-to-end check.
  static QColor LitColour();
  static QColor DarkColour();
  static QColor RimColour();

private:
  long double phase_angle_;
  bool southern_;
};

// The drawing itself on a square of side pixels (ARGB32, clear outside the
// disc): the rim, and inside it the moon.
QImage DrawMoonIcon(int side, long double phase_angle, bool southern);
// The icon of that phase.
QIcon MoonIcon(long double phase_angle, bool southern);
