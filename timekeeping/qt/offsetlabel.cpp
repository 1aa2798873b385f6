/*
 * Fits the time, offset and note into one line of a label, giving up as little as it can. Text
 * that fits is set plain; otherwise the time and note are tried at ever smaller fonts, then the
 * time is elided, and the label gets rich text, since one label then holds two font sizes.
 */
#include "timekeeping/qt/offsetlabel.h"

#include <QFontMetricsF>
#include <QLabel>

namespace {

// The smallest share of the label's size the time may shrink to, and the
// steps to it: still readable beside the offset.
constexpr double kSmallest = 0.75;
constexpr double kStep = 0.05;

// A font sized in pixels reports a point size of -1, so the unit in use is the one scaled.
QFont Scaled(const QFont& font, double scale) {
  QFont scaled = font;
  if (font.pointSizeF() > 0)
    scaled.setPointSizeF(font.pointSizeF() * scale);
  else
    scaled.setPixelSize(qMax(1, qRound(font.pixelSize() * scale)));
  return scaled;
}

QString SizeStyle(const QFont& font) {
  return font.pointSizeF() > 0 ? QStringLiteral("font-size:%1pt").arg(font.pointSizeF(), 0, 'f', 2)
                               : QStringLiteral("font-size:%1px").arg(font.pixelSize());
}

}  // namespace

void ShowTimeAndOffset(QLabel& label, const QString& time, const QString& offset, const QString& note) {
  const QString whole = time + offset + note;
  label.setToolTip(whole);
  const double width = label.contentsRect().width();
  const QFontMetricsF metrics(label.font());
  if (whole.isEmpty() || metrics.horizontalAdvance(whole) <= width) {
    label.setTextFormat(Qt::PlainText);
    label.setText(whole);
    return;
  }
  const double room = width - metrics.horizontalAdvance(offset);
  QFont font = label.font();
  // Tries 0.95, 0.90 and so on down to 0.75; the 1e-9 keeps rounding in the repeated subtraction
  // from skipping the last step. If nothing fits, `font` stays at the smallest size.
  for (double scale = 1.0 - kStep; scale >= kSmallest - 1e-9; scale -= kStep) {
    font = Scaled(label.font(), scale);
    const QFontMetricsF scaled(font);
    if (scaled.horizontalAdvance(time) + scaled.horizontalAdvance(note) <= room) break;
  }
  const QFontMetricsF small(font);
  QString shown = time;
  const double time_room = room - small.horizontalAdvance(note);
  if (small.horizontalAdvance(shown) > time_room) shown = small.elidedText(time, Qt::ElideMiddle, qMax(0.0, time_room));
  const QString span = QStringLiteral("<span style=\"%1\">%2</span>");
  // Rich text collapses runs of spaces and may wrap at them.
  const auto html = [](const QString& text) { return text.toHtmlEscaped().replace(' ', "&nbsp;"); };
  label.setTextFormat(Qt::RichText);
  label.setText(span.arg(SizeStyle(font), shown.toHtmlEscaped()) + html(offset) +
                (note.isEmpty() ? QString() : span.arg(SizeStyle(font), html(note))));
}
