#include "timekeeping/qt/historywindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/qt/accessible.h"
#include "platform/qt/keyboard.h"
#include "platform/texts.h"
#include "timekeeping/secondstext.h"

namespace {

bool IsPoint(const THistoryRecord& r) { return r.Event != THistoryEvent::Set && r.Outcome == "ok" && r.OffsetNs; }

QString LocalTime(std::int64_t unix_ms, const char* format) {
  return QDateTime::fromMSecsSinceEpoch(unix_ms).toString(QString::fromLatin1(format));
}

// Seconds as the other windows write them, with the locale's decimal sign.
QString Seconds(double seconds, int decimals) {
  return QString::fromStdString(SecondsText(std::llround(seconds * 1e9), decimals));
}

}  // namespace

THistoryPlot::THistoryPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HistoryPlot"));
  setMinimumSize(480, 240);
  setAutoFillBackground(true);
  SetAccessibleRole(this, QAccessible::Chart);
  setAccessibleName(QCoreApplication::translate("THistoryPlot", "Offsets of this PC's clock"));
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void THistoryPlot::SetRecords(std::vector<THistoryRecord> records, TDrift drift) {
  records_ = std::move(records);
  drift_ = drift;
  // What a screen reader says of the drawing: how many checks, over what
  // time, and how far off the clock was.
  std::size_t points = 0;
  double low = 0, high = 0;
  std::int64_t first = 0, last = 0;
  for (const THistoryRecord& r : records_) {
    if (!IsPoint(r)) continue;
    const double y = static_cast<double>(*r.OffsetNs) / 1e9;
    if (points++ == 0) {
      low = high = y;
      first = last = r.UnixMs;
    }
    low = std::min(low, y);
    high = std::max(high, y);
    first = std::min(first, r.UnixMs);
    last = std::max(last, r.UnixMs);
  }
  setAccessibleDescription(
      points == 0
          ? QCoreApplication::translate("THistoryPlot", "No checks yet")
          : QString::fromStdString(TranslatedN("THistoryPlot", "%n checks from %1 to %2, offsets from %3 s to %4 s",
                                               "%n check from %1 to %2, offsets from %3 s to %4 s", points))
                .arg(LocalTime(first, "yyyy-MM-dd hh:mm"), LocalTime(last, "yyyy-MM-dd hh:mm"), Seconds(low, 3),
                     Seconds(high, 3)));
  update();
}

void THistoryPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = QRectF(rect()).adjusted(70, 12, -16, -36);
  painter.setPen(QColor(90, 90, 90));
  painter.drawRect(area);
  std::int64_t t0 = 0, t1 = 0;
  double y0 = 0, y1 = 0;  // seconds
  bool any = false;
  for (const THistoryRecord& r : records_) {
    if (!IsPoint(r) && !r.ClockSet) continue;
    const double y = r.OffsetNs ? static_cast<double>(*r.OffsetNs) / 1e9 : 0;
    if (!any) {
      t0 = t1 = r.UnixMs;
      y0 = y1 = y;
      any = true;
    }
    t0 = std::min(t0, r.UnixMs);
    t1 = std::max(t1, r.UnixMs);
    if (IsPoint(r)) {
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (!any) {
    painter.drawText(area, Qt::AlignCenter, tr("No checks yet"));
    return;
  }
  // Zero always shows; a little room above and below the points.
  y0 = std::min(y0, 0.0);
  y1 = std::max(y1, 0.0);
  const double span_y = std::max(y1 - y0, 0.002);
  y0 -= span_y * 0.08;
  y1 += span_y * 0.08;
  if (t1 - t0 < 60'000) {
    t0 -= 30'000;
    t1 += 30'000;
  }
  const auto x_of = [&](std::int64_t t) {
    return area.left() + area.width() * static_cast<double>(t - t0) / static_cast<double>(t1 - t0);
  };
  const auto y_of = [&](double y) { return area.bottom() - area.height() * (y - y0) / (y1 - y0); };

  // The axes' ends and zero.
  painter.setPen(QColor(200, 200, 200));
  painter.drawLine(QPointF(area.left(), y_of(0)), QPointF(area.right(), y_of(0)));
  painter.setPen(Qt::black);
  const QString unit = QStringLiteral(" s");
  // Enough decimals that the two ends differ: milliseconds, or finer.
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(y1 - y0))) + 2, 3, 6);
  painter.drawText(QRectF(0, area.top() - 8, 66, 16), Qt::AlignRight | Qt::AlignVCenter, Seconds(y1, decimals) + unit);
  painter.drawText(QRectF(0, area.bottom() - 8, 66, 16), Qt::AlignRight | Qt::AlignVCenter,
                   Seconds(y0, decimals) + unit);
  painter.drawText(QRectF(0, y_of(0) - 8, 66, 16), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0") + unit);
  painter.drawText(QRectF(area.left(), area.bottom() + 4, 200, 16), Qt::AlignLeft, LocalTime(t0, "yyyy-MM-dd HH:mm"));
  painter.drawText(QRectF(area.right() - 200, area.bottom() + 4, 200, 16), Qt::AlignRight,
                   LocalTime(t1, "yyyy-MM-dd HH:mm"));

  // The sets, as vertical marks.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(QColor(200, 60, 40), 1, Qt::DashLine));
  for (const THistoryRecord& r : records_) {
    if (!r.ClockSet) continue;
    const int x = static_cast<int>(std::lround(x_of(r.UnixMs)));
    painter.drawLine(x, static_cast<int>(area.top()), x, static_cast<int>(area.bottom()));
  }
  painter.setRenderHint(QPainter::Antialiasing);
  // The line through the points since the last set.
  if (drift_.Enough) {
    painter.setPen(QPen(QColor(40, 120, 40), 2));
    const auto offset_at = [&](std::int64_t t) {
      return static_cast<double>(drift_.OffsetAtStartNs +
                                 drift_.SlopeNsPerS * static_cast<long double>(t - drift_.StartMs) / 1000.0L) /
             1e9;
    };
    painter.drawLine(QPointF(x_of(drift_.StartMs), y_of(offset_at(drift_.StartMs))),
                     QPointF(x_of(drift_.EndMs), y_of(offset_at(drift_.EndMs))));
  }
  // The points.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(30, 80, 200));
  for (const THistoryRecord& r : records_)
    if (IsPoint(r)) painter.drawEllipse(QPointF(x_of(r.UnixMs), y_of(static_cast<double>(*r.OffsetNs) / 1e9)), 3, 3);
}

THistoryWindow::THistoryWindow(std::string path, QWidget* parent)
    : QWidget(parent, Qt::Window), path_(std::move(path)) {
  setObjectName(QStringLiteral("HistoryWindow"));
  setWindowTitle(tr("Clock history"));
  plot_ = new THistoryPlot(this);
  drift_ = new QLabel(this);
  drift_->setObjectName(QStringLiteral("HistoryDrift"));
  auto* reload = new QPushButton(tr("&Refresh"), this);
  auto* close_button = new QPushButton(tr("&Close"), this);
  auto* row = new QHBoxLayout;
  row->addWidget(drift_, 1);
  row->addWidget(reload);
  row->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(plot_, 1);
  layout->addLayout(row);
  CloseOnEscape(*this);
  SetAccessibleRole(this, QAccessible::Window);
  resize(640, 360);
  connect(reload, &QPushButton::clicked, this, [this] { Reload(); });
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
}

void THistoryWindow::Reload() {
  std::vector<THistoryRecord> records = ReadHistory(path_);
  const TDrift drift = HistoryDrift(records);
  QString line = QString::fromStdString(DriftText(drift));
  line[0] = line[0].toUpper();
  drift_->setText(line);
  plot_->SetRecords(std::move(records), drift);
}

void THistoryWindow::ShowInFront() {
  Reload();
  show();
  raise();
  activateWindow();
}

QString THistoryWindow::DriftLine() const { return drift_->text(); }
