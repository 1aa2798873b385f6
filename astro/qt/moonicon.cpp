#include "astro/qt/moonicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSteps = 90;
// The limbs as outlines of this many steps a half turn: well within a
// hundredth of a pixel of the circle at any icon size.
constexpr int kLimbSteps = 180;

// The dark part of a disc of radius r about the origin: the limb on the
// dark side and the terminator, the half ellipse of semi-axis r cos P
// (whose lit share of the disc is (1 + cos P) / 2); and its rim, the part
// of it outside the disc of radius `inner`. Both made as outlines, without
// taking one shape from another: the icon is drawn at start-up, at every
// size the desktop asks for. Made in (w, y), w across towards the dark
// limb, and turned to the dark side, so both sides are drawn alike.
struct TDarkShapes {
  QPainterPath Dark;
  QPainterPath Rim;
};

TDarkShapes DarkShapes(qreal r, qreal inner, long double phase_angle, bool southern) {
  const qreal c = static_cast<qreal>(std::cos(phase_angle * std::numbers::pi_v<long double> / 180));
  // Waxing: lit on the right in the northern view; the southern turns it.
  const bool waxing = std::fmod(phase_angle, 360.0L) < 180;
  const qreal dark_side = (waxing != southern) ? -1 : 1;
  const auto at = [dark_side](qreal w, qreal y) { return QPointF(dark_side * w, y); };
  const auto theta = [](int i, int steps) { return -std::numbers::pi / 2 + std::numbers::pi * i / steps; };
  // The terminator at angle t, from -pi/2 at the top to pi/2 at the bottom.
  const auto terminator = [&](qreal t) { return at(c * r * std::cos(t), r * std::sin(t)); };
  // The dark limb from the top to the bottom.
  const auto limb = [&](QPainterPath& path) {
    path.moveTo(at(0, -r));
    for (int i = 1; i <= kLimbSteps; ++i) {
      const qreal t = theta(i, kLimbSteps);
      path.lineTo(at(r * std::cos(t), r * std::sin(t)));
    }
  };
  TDarkShapes shapes;
  limb(shapes.Dark);
  for (int i = kSteps; i >= 0; --i) shapes.Dark.lineTo(terminator(theta(i, kSteps)));
  shapes.Dark.closeSubpath();

  // Where the terminator crosses the inner circle: c^2 (r^2 - y^2) + y^2 =
  // inner^2. None: the terminator lies outside it (dark below half) or the
  // inner disc lies wholly in the dark part (dark beyond half).
  const qreal crossing = inner * inner - c * c * r * r;
  if (inner <= 0 || crossing <= 0 || c * c >= 1) {
    shapes.Rim = shapes.Dark;
    if (inner > 0 && c < 0) {
      shapes.Rim.moveTo(at(inner, 0));
      for (int i = 1; i < 2 * kLimbSteps; ++i) {
        const qreal a = std::numbers::pi * i / kLimbSteps;
        shapes.Rim.lineTo(at(inner * std::cos(a), inner * std::sin(a)));
      }
      shapes.Rim.closeSubpath();
    }
    return shapes;
  }
  const qreal y = std::min(inner, std::sqrt(crossing / (1 - c * c)));
  const qreal t = std::asin(std::min<qreal>(1, y / r));
  limb(shapes.Rim);
  // Up the terminator from the bottom to the inner circle, round that
  // circle through its dark side, and up the terminator to the top.
  int i = kSteps;
  for (; i >= 0 && theta(i, kSteps) > t; --i) shapes.Rim.lineTo(terminator(theta(i, kSteps)));
  const qreal below = std::atan2(y, c * r * std::cos(t));
  const int arc_steps = std::max(1, static_cast<int>(std::ceil(below * kLimbSteps / std::numbers::pi)));
  for (int j = 0; j <= 2 * arc_steps; ++j) {
    const qreal a = below - 2 * below * j / (2 * arc_steps);
    shapes.Rim.lineTo(at(inner * std::cos(a), inner * std::sin(a)));
  }
  for (; i >= 0; --i)
    if (theta(i, kSteps) < -t) shapes.Rim.lineTo(terminator(theta(i, kSteps)));
  shapes.Rim.closeSubpath();
  return shapes;
}

void Draw(QPainter& p, const QRectF& square, long double phase_angle, bool southern) {
  const qreal side = std::min(square.width(), square.height());
  if (side <= 0) return;
  const qreal r = side / 2;
  // The rim: about a twentieth of the size, never under one pixel, along
  // the dark part's limb only, so the lit part stays the lit share.
  const qreal rim = std::max<qreal>(1.0, side / 20);
  const TDarkShapes shapes = DarkShapes(r, r - rim, phase_angle, southern);
  QPainterPath disc;
  disc.addEllipse(QPointF(0, 0), r, r);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(square.center());
  p.setPen(Qt::NoPen);
  // The lit disc first and the dark part over it: the lit limb then has
  // no dark fringe, and the dark limb's fringe lies under the rim.
  p.setBrush(TMoonIconEngine::LitColour());
  p.drawPath(disc);
  p.setBrush(TMoonIconEngine::DarkColour());
  p.drawPath(shapes.Dark);
  p.setBrush(TMoonIconEngine::RimColour());
  p.drawPath(shapes.Rim);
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
