#include "astro/qt/moonicon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kSteps = 90;
// Below this lit share the drawing is a new moon.
constexpr long double kLeastShownLit = 0.01L;
// The limbs as outlines of this many steps a half turn: well within a
// hundredth of a pixel of the circle at any icon size.
constexpr int kLimbSteps = 180;

// The dark part of a disc of radius r about the origin: the limb on the
// dark side and the terminator, the half ellipse of semi-axis r cos P
// (whose lit share of the disc is (1 + cos P) / 2), made as an outline:
// the icon is drawn at start-up, at every size the desktop asks for. Made
// in (w, y), w across towards the dark limb, and turned to the dark side,
// so both sides are drawn alike.
QPainterPath DarkShape(qreal r, long double phase_angle, bool southern) {
  const qreal c = static_cast<qreal>(std::cos(phase_angle * std::numbers::pi_v<long double> / 180));
  // Waxing: lit on the right in the northern view; the southern turns it.
  const bool waxing = std::fmod(phase_angle, 360.0L) < 180;
  const qreal dark_side = (waxing != southern) ? -1 : 1;
  const auto at = [dark_side](qreal w, qreal y) { return QPointF(dark_side * w, y); };
  const auto theta = [](int i, int steps) { return -std::numbers::pi / 2 + std::numbers::pi * i / steps; };
  QPainterPath dark;
  // The dark limb from the top to the bottom, then up the terminator.
  dark.moveTo(at(0, -r));
  for (int i = 1; i <= kLimbSteps; ++i) {
    const qreal t = theta(i, kLimbSteps);
    dark.lineTo(at(r * std::cos(t), r * std::sin(t)));
  }
  for (int i = kSteps; i >= 0; --i) {
    const qreal t = theta(i, kSteps);
    dark.lineTo(at(c * r * std::cos(t), r * std::sin(t)));
  }
  dark.closeSubpath();
  return dark;
}

// The terminator's semi-axis as drawn: a crescent lit by a few per cent is
// thinner than a pixel on a tray's disc, so it is drawn at least
// `min_width` pixels wide at the equator, two whole pixels and their
// antialiased edge on a tray's disc (the larger the icon, the nearer
// the true shape); below one per cent the moon is new.
long double ShownPhaseAngle(long double phase_angle, qreal r, qreal min_width) {
  const long double c = std::cos(phase_angle * std::numbers::pi_v<long double> / 180);
  const long double lit = (1 + c) / 2;
  if (lit < kLeastShownLit || r <= 0) return phase_angle;
  const long double least_c = std::min<long double>(1, min_width / r) - 1;
  if (c >= least_c) return phase_angle;
  // The same side of the turn, at the cosine the width needs.
  const long double a = std::acos(least_c) * 180 / std::numbers::pi_v<long double>;
  return std::fmod(phase_angle, 360.0L) < 180 ? a : 360 - a;
}

void Draw(QPainter& p, const QRectF& square, long double phase_angle, bool southern) {
  const qreal side = std::min(square.width(), square.height());
  if (side <= 0) return;
  const qreal r = side / 2;
  // The rim rings the whole disc in a grey that stands apart from light
  // and dark panels alike, and from the lit and the dark part inside it:
  // a full moon on a light panel and a new moon on a dark one both keep
  // their outline. About a sixteenth of the size, never under one pixel.
  const qreal rim = std::max<qreal>(1.0, side / 16);
  const qreal inner = r - rim;
  const long double shown = ShownPhaseAngle(phase_angle, inner, std::max<qreal>(2.5, side / 16));
  const QPainterPath dark = DarkShape(inner, shown, southern);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(square.center());
  p.setPen(Qt::NoPen);
  p.setBrush(TMoonIconEngine::RimColour());
  p.drawEllipse(QPointF(0, 0), r, r);
  // The lit disc first and the dark part over it: the lit limb then has
  // no dark fringe.
  p.setBrush(TMoonIconEngine::LitColour());
  p.drawEllipse(QPointF(0, 0), inner, inner);
  p.setBrush(TMoonIconEngine::DarkColour());
  p.drawPath(dark);
  p.restore();
}

}  // namespace

TMoonIconEngine::TMoonIconEngine(long double phase_angle, bool southern)
    : phase_angle_(phase_angle), southern_(southern) {}

QColor TMoonIconEngine::LitColour() { return QColor(246, 240, 214); }
QColor TMoonIconEngine::DarkColour() { return QColor(44, 44, 48); }
QColor TMoonIconEngine::RimColour() { return QColor(118, 118, 126); }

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
