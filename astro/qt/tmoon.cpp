/*
 * Draws the moon's phase by painting black shadow spans over a stored full disc, for a widget and
 * for icons. Free functions do the pixel work: a stored bitmap is copied, shadowed for the phase
 * angle, and then turned half a turn for the southern view. The widget keeps size, angle and
 * hemisphere as its state and holds the finished picture; its setters rebuild that picture, and
 * painting merely copies it to the screen.
 */
#include "astro/qt/tmoon.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "astro/moonage.h"
#include "astro/qt/moonicon.h"

QImage MoonBitmap(const char* resource) {
  // Decoded once per picture; every reload works on a copy.
  static QHash<QByteArray, QImage> loaded;
  // The cached image shares its pixels with the copies handed out; QImage detaches a copy on its
  // first write, so a shadow painted on one never reaches the cache.
  const QByteArray name(resource);
  auto found = loaded.constFind(name);
  if (found != loaded.constEnd()) return *found;
  QImage image(QStringLiteral(":/moon/") + QString::fromLatin1(name));
  if (image.isNull()) throw Exception("The bitmap " + name.toStdString() + " is missing from the program");
  image = image.convertToFormat(QImage::Format_ARGB32);
  loaded.insert(name, image);
  return image;
}

QImage TurnAboutDisc(const QImage& image, const TMoonSizeInfo& info, QRgb fill) {
  QImage turned(image.size(), QImage::Format_ARGB32);
  // A point and its mirror image add up to the sum of the disc's edges. With edges 2 and 61 the
  // sum is 63, so column 2 is read from 61 and column 10 from 53.
  const int sumX = info.DiscLeft + info.DiscRight;
  const int sumY = info.DiscTop + info.DiscBottom;
  for (int y = 0; y < turned.height(); ++y) {
    auto* out = reinterpret_cast<QRgb*>(turned.scanLine(y));
    const int sy = sumY - y;
    const bool rowInside = sy >= 0 && sy < image.height();
    const auto* in = rowInside ? reinterpret_cast<const QRgb*>(image.constScanLine(sy)) : nullptr;
    for (int x = 0; x < turned.width(); ++x) {
      const int sx = sumX - x;
      out[x] = in && sx >= 0 && sx < image.width() ? in[sx] : fill;
    }
  }
  return turned;
}

namespace {

void DrawShadowSpans(QImage& canvas, Extended phaseAngle, int cx, int cy, int radius) {
  if (canvas.format() != QImage::Format_ARGB32) canvas = canvas.convertToFormat(QImage::Format_ARGB32);
  const QRgb black = qRgb(0, 0, 0);
  for (const TShadowSpan& span : ShadowSpans(phaseAngle, cx, cy, radius)) {
    if (span.Row < 0 || span.Row >= canvas.height()) continue;
    auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(span.Row));
    // Both ends of a span are painted, and clipping keeps the writes inside the row.
    for (int x = std::max(span.Left, 0); x <= std::min(span.Right, canvas.width() - 1); ++x) row[x] = black;
  }
}

QImage MoonMask(TMoonSize size, bool southern) {
  const TMoonSizeInfo& info = MoonSizeInfo(size);
  const QImage mask = MoonBitmap(info.MaskResource);
  // White fill counts as outside the disc when the icon is cut out, so uncovered edges stay clear.
  return southern ? TurnAboutDisc(mask, info, qRgb(255, 255, 255)) : mask;
}

}  // namespace

Extended MoonPictureAngle(TDateTime universal) { return NormalizeDegrees(MoonPhaseAngle(universal)); }

QImage MoonPicture(TMoonSize size, Extended phaseAngle, bool southern) {
  const TMoonSizeInfo& info = MoonSizeInfo(size);
  QImage image = MoonBitmap(info.ColourResource);
  // The shadow goes on in the northern orientation and is turned together with the disc; shading
  // after the turn would darken the wrong side.
  DrawShadowSpans(image, phaseAngle, info.CentreX, info.CentreY, info.Radius);
  if (southern) image = TurnAboutDisc(image, info, qRgb(0, 0, 0));
  return image;
}

QImage MoonIconImage(QSize size, Extended phaseAngle, bool southern) {
  TMoonSize row = TMoonSize::ms32;
  if (size == QSize(16, 16)) row = TMoonSize::ms16;
  if (size == QSize(64, 64)) row = TMoonSize::ms64;
  const QImage colour = MoonPicture(row, phaseAngle, southern);
  const QImage mask = MoonMask(row, southern);
  QImage icon(size, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  // Nothing is scaled: a 22 pixel icon takes the top-left 22 by 22 of the 32 picture, and a 48
  // pixel one leaves the remainder transparent.
  const int width = std::min(size.width(), colour.width());
  const int height = std::min(size.height(), colour.height());
  // Where the mask is black the drawing shows; elsewhere the icon is clear.
  for (int y = 0; y < height; ++y) {
    const auto* c = reinterpret_cast<const QRgb*>(colour.constScanLine(y));
    const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(icon.scanLine(y));
    for (int x = 0; x < width; ++x)
      if (qGray(m[x]) < 128) out[x] = c[x] | 0xff000000u;
  }
  return icon;
}

TMoon::TMoon(QWidget* parent) : QWidget(parent) {
  SetDate(Now());
  // Must follow SetDate, which sets the flag.
  dateSet_ = false;
  SetMoonSize(TMoonSize::ms64);
}

void TMoon::SetMoonSize(TMoonSize size) {
  size_ = size;
  const int pixels = MoonSizeInfo(size).Size;
  setFixedSize(pixels, pixels);
  ReloadPicture();
}

void TMoon::SetDate(TDateTime date) {
  date_ = date;
  phaseAngle_ = MoonPictureAngle(date);
  ReloadPicture();
  dateSet_ = true;
}

void TMoon::SetPhaseAngle(Extended degrees) {
  phaseAngle_ = NormalizeDegrees(degrees);
  ReloadPicture();
}

void TMoon::SetSouthern(bool southern) {
  if (southern == southern_) return;
  southern_ = southern;
  ReloadPicture();
}

void TMoon::ReloadPicture() {
  // The picture is cached, so any change of size, angle or hemisphere has to come through here to
  // be seen.
  picture_ = MoonPicture(size_, phaseAngle_, southern_);
  update();
}

void TMoon::DrawShadow(QImage& canvas, int cx, int cy, int radius) const {
  DrawShadowSpans(canvas, phaseAngle_, cx, cy, radius);
}

QImage TMoon::IconImage(QSize size) const { return MoonIconImage(size, phaseAngle_, southern_); }

QSize TMoon::SystemIconSize() {
  const int side = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize) : 32;
  return {side, side};
}

QIcon TMoon::Icon() const { return QIcon(QPixmap::fromImage(IconImage(SystemIconSize()))); }

// The icon holds its own copy of the angle and hemisphere, so it must be fetched again after
// either changes.
QIcon TMoon::PhaseIcon() const { return MoonIcon(phaseAngle_, southern_); }

QSize TMoon::sizeHint() const { return picture_.size(); }

void TMoon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}
