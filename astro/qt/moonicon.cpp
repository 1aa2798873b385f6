#include "astro/qt/moonicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The lit shape on a disc of radius r about the origin: the limb on the
// lit side and the terminator, the half ellipse of semi-axis r cos P. Its
// area is the illuminated fraction (1 + cos P) / 2 of the disc's.
QPainterPath LitShape(qreal r, long double phase_angle, bool southern) {
  const qreal c = static_cast<qreal>(std::cos(phase_angle * std::numbers::pi_v<long double> / 180));
  // Waxing: lit on the right in the northern view; the southern turns it.
  const bool waxing = std::fmod(phase_angle, 360.0L) < 180;
  const qreal side = (waxing != southern) ? 1 : -1;
  constexpr int kSteps = 90;
  QPainterPath path;
  for (int i = 0; i <= kSteps; ++i) {
    const qreal theta = -std::numbers::pi / 2 + std::numbers::pi * i / kSteps;
    const QPointF limb(side * r * std::cos(theta), r * std::sin(theta));
    if (i == 0)
      path.moveTo(limb);
    else
      path.lineTo(limb);
  }
  for (int i = kSteps; i >= 0; --i) {
    const qreal theta = -std::numbers::pi / 2 + std::numbers::pi * i / kSteps;
    path.lineTo(-side * c * r * std::cos(theta), r * std::sin(theta));
  }
  path.closeSubpath();
  return path;
}

void Draw(QPainter& p, const QRectF& square, long double phase_angle, bool southern) {
  const qreal side = std::min(square.width(), square.height());
  if (side <= 0) return;
  const qreal r = side / 2;
  // The rim: about a twentieth of the size, never under one pixel, along
  // the dark part's limb only, so the lit part stays the lit share.
  const qreal rim = std::max<qreal>(1.0, side / 20);
  const QPainterPath lit = LitShape(r, phase_angle, southern);
  QPainterPath disc;
  disc.addEllipse(QPointF(0, 0), r, r);
  QPainterPath hole;
  hole.addEllipse(QPointF(0, 0), r - rim, r - rim);
  const QPainterPath dark = disc.subtracted(lit);
  const QPainterPath ring = dark.subtracted(hole);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(square.center());
  p.setPen(Qt::NoPen);
  // The lit disc first and the dark part over it: the lit limb then has
  // no dark fringe, and the dark limb's fringe lies under the rim.
  p.setBrush(TMoonIconEngine::LitColour());
  p.drawPath(disc);
  p.setBrush(TMoonIconEngine::DarkColour());
  p.drawPath(dark);
  p.setBrush(TMoonIconEngine::RimColour());
  p.drawPath(ring);
  p.restore();
}

}  // namespace

TMoonIconEngine::TMoonIconEngine(long double phase_angle, bool southern)
    : phase_angle_(phase_angle), southern_(southern) {}

QColor TMoonIconEngine::LitColour() { return QColor(246, 240, 214); }
QColor TMoonIconEngine::DarkColour() { return QColor(44, 44, 48); }
QColor TMoonIconEngine::RimColour() { return QColor(160, 160, 166); }

void TMoonIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
  const int side = std::min(rect.width(), rect.height());
  const QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0, side, side);
  Draw(*painter, square, phase_angle_, southern_);
}

QPixmap TMoonIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return scaledPixmap(size, mode, state, 1);
}

QPixmap TMoonIconEngine::scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) {
  // Drawn at the device's own pixels, not scaled up from a smaller one:
  // the icon asks with the size in device pixels already (Qt 6.4).
  const QSize device(std::max(1, size.width()), std::max(1, size.height()));
  QImage image(device, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    const int side = std::min(device.width(), device.height());
    Draw(p, QRectF((device.width() - side) / 2.0, (device.height() - side) / 2.0, side, side), phase_angle_, southern_);
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(scale);
  return pixmap;
}

QSize TMoonIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) { return size; }

QList<QSize> TMoonIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
  return {{16, 16}, {22, 22}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
}

QIconEngine* TMoonIconEngine::clone() const { return new TMoonIconEngine(phase_angle_, southern_); }

QString TMoonIconEngine::key() const { return QStringLiteral("orvale-moon"); }

QImage DrawMoonIcon(int side, long double phase_angle, bool southern) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    Draw(p, QRectF(0, 0, side, side), phase_angle, southern);
  }
  return image.convertToFormat(QImage::Format_ARGB32);
}

QIcon MoonIcon(long double phase_angle, bool southern) { return QIcon(new TMoonIconEngine(phase_angle, southern)); }
