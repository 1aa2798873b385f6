/*
 * Shows the recorded offsets of the PC's clock as a drawing with a line of text under it. Showing
 * the window in front or pressing Refresh reads the history file anew; the drift text goes to the
 * label and the chart moves into the plot, which keeps it. Painting works from that kept chart
 * alone, so a record added to the file later appears only after another reload. Painting first
 * fixes the time and offset ranges, then measures the labels to place the drawing area, and only
 * then maps values to pixels.
 */
#include "timekeeping/qt/historywindow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/qt/accessible.h"
#include "platform/qt/keyboard.h"
#include "platform/qt/windowhints.h"
#include "platform/texts.h"
#include "timekeeping/secondstext.h"

namespace {

QString LocalTime(std::int64_t unix_ms, const char* format) {
  return QDateTime::fromMSecsSinceEpoch(unix_ms).toString(QString::fromLatin1(format));
}

// Seconds as the other windows write them, with the locale's decimal sign.
QString Seconds(double seconds, int decimals) {
  // Rounded rather than cut, because a product such as 0.05 * 1e9 may land a hair below the whole
  // nanosecond.
  return QString::fromStdString(SecondsText(std::llround(seconds * 1e9), decimals));
}

const QColor kPointColour(30, 80, 200);
const QColor kSetColour(200, 60, 40);
const QColor kDriftColour(40, 120, 40);
const QColor kFrameColour(90, 90, 90);
const QColor kGridColour(225, 225, 225);

}  // namespace

THistoryPlot::THistoryPlot(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HistoryPlot"));
  setMinimumSize(480, 240);
  // The white Window colour set below is painted by this fill before each paintEvent, which draws
  // no background itself; the black labels rely on it under a dark theme.
  setAutoFillBackground(true);
  SetAccessibleRole(this, QAccessible::Chart);
  setAccessibleName(QCoreApplication::translate("THistoryPlot", "Offsets of this PC's clock"));
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
}

void THistoryPlot::SetChart(THistoryChart chart) {
  chart_ = std::move(chart);
  // What a screen reader says of the drawing: how many checks, over what
  // time, and how far off the clock was.
  const auto& points = chart_.Points;
  if (points.empty()) {
    setAccessibleDescription(QCoreApplication::translate("THistoryPlot", "No checks yet"));
  } else {
    // The points are not taken to be in time order, so the first and last times are searched for
    // like the offsets.
    std::int64_t low = points.front().OffsetNs, high = low, first = points.front().UnixMs, last = first;
    for (const auto& p : points) {
      low = std::min(low, p.OffsetNs);
      high = std::max(high, p.OffsetNs);
      first = std::min(first, p.UnixMs);
      last = std::max(last, p.UnixMs);
    }
    const std::size_t count = points.size();
    setAccessibleDescription(
        QString::fromStdString(TranslatedN("THistoryPlot", "%n checks from %1 to %2, offsets from %3 s to %4 s",
                                           "%n check from %1 to %2, offsets from %3 s to %4 s", count))
            .arg(LocalTime(first, "yyyy-MM-dd hh:mm"), LocalTime(last, "yyyy-MM-dd hh:mm"),
                 QString::fromStdString(SecondsText(low, 3)), QString::fromStdString(SecondsText(high, 3))));
  }
  update();
}

void THistoryPlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const auto& points = chart_.Points;
  const auto& sets = chart_.Sets;
  const QFontMetricsF metrics(font());
  if (points.empty() && sets.empty()) {
    const QRectF area = QRectF(rect()).adjusted(16, 12, -16, -12);
    painter.setPen(kFrameColour);
    painter.drawRect(area);
    painter.drawText(area, Qt::AlignCenter, tr("No checks yet"));
    return;
  }
  // The time the records span, a little room either side so that a mark at
  // an end is not drawn on the frame.
  std::int64_t t0 = 0, t1 = 0;
  // Without this flag the zeros above would count as a time, and the axis would reach back to
  // 1970.
  bool any = false;
  const auto take_time = [&](std::int64_t t) {
    t0 = any ? std::min(t0, t) : t;
    t1 = any ? std::max(t1, t) : t;
    any = true;
  };
  for (const auto& p : points) take_time(p.UnixMs);
  for (const std::int64_t t : sets) take_time(t);
  // A thirtieth of the span: one day of records gets 48 minutes either side. The floor of 30 s
  // makes a single record's axis a minute long, so x_of never divides by zero.
  const std::int64_t room = std::max<std::int64_t>((t1 - t0) / 30, 30'000);
  t0 -= room;
  t1 += room;
  // The offsets the checks span, and only those: a set's offset is no
  // reading of the clock and must not flatten them. Zero shows where it
  // lies among them.
  double y0 = -0.001, y1 = 0.001;  // seconds
  if (!points.empty()) {
    y0 = y1 = static_cast<double>(points.front().OffsetNs) / 1e9;
    for (const auto& p : points) {
      const double y = static_cast<double>(p.OffsetNs) / 1e9;
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  // The floor keeps equal offsets from giving an axis of no height, by which y_of would divide.
  // Checks all at 2 s have a span of 0.002 + 0.0001 = 0.0021 s, hence 0.000168 s of room above and
  // below.
  const double span = std::max(y1 - y0, std::max(std::fabs(y1), std::fabs(y0)) * 1e-3 + 1e-4);
  y0 -= span * 0.08;
  y1 += span * 0.08;
  const TAxisTicks ticks = AxisTicks(y0, y1, 6);
  // Nine decimals are whole nanoseconds, the finest step Seconds can pass on.
  const int decimals = std::clamp(ticks.Decimals, 0, 9);
  const QString unit = QStringLiteral(" s");
  std::vector<QString> labels;
  double widest = 0;
  for (const long double v : ticks.Values) {
    labels.push_back(Seconds(static_cast<double>(v), decimals) + unit);
    widest = std::max(widest, metrics.horizontalAdvance(labels.back()));
  }
  // The labels' own width, so that none is cut.
  const double line = metrics.height();
  const QRectF area = QRectF(rect()).adjusted(widest + 12, line / 2 + 6, -16, -(line + 10));
  const auto x_of = [&](std::int64_t t) {
    return area.left() + area.width() * static_cast<double>(t - t0) / static_cast<double>(t1 - t0);
  };
  // Pixels count downwards, so a larger offset gets a smaller y.
  const auto y_of = [&](double y) { return area.bottom() - area.height() * (y - y0) / (y1 - y0); };

  // The grid and the axes' marks.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (std::size_t i = 0; i < ticks.Values.size(); ++i) {
    const double y = y_of(static_cast<double>(ticks.Values[i]));
    painter.setPen(ticks.Values[i] == 0 ? QColor(170, 170, 170) : kGridColour);
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, y - line / 2, widest + 6, line), Qt::AlignRight | Qt::AlignVCenter, labels[i]);
  }
  const std::vector<std::int64_t> times = TimeTicks(t0, t1, std::max(2, static_cast<int>(area.width() / 130)));
  // The span compared includes the room at both ends: records over 46 hours make an axis of about
  // 49, which is past two days and shows dates alone.
  const char* format = t1 - t0 > 2 * 86'400'000LL ? "yyyy-MM-dd" : t1 - t0 > 43'200'000LL ? "MM-dd HH:mm" : "HH:mm";
  for (const std::int64_t t : times) {
    const double x = x_of(t);
    painter.setPen(kGridColour);
    painter.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    painter.setPen(Qt::black);
    const QString text = LocalTime(t, format);
    const double w = metrics.horizontalAdvance(text);
    // Kept inside the drawing at both ends.
    const double left = std::clamp(x - w / 2, 0.0, width() - w);
    painter.drawText(QRectF(left, area.bottom() + 4, w + 1, line), Qt::AlignLeft, text);
  }
  painter.setPen(kFrameColour);
  painter.drawRect(area);

  // The sets, as marks of their own across the whole height.
  painter.setPen(QPen(kSetColour, 1, Qt::DashLine));
  for (const std::int64_t t : sets) {
    const int x = static_cast<int>(std::lround(x_of(t)));
    painter.drawLine(x, static_cast<int>(area.top()) + 1, x, static_cast<int>(area.bottom()) - 1);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  // Set only now, since the labels drawn above lie outside the area. The vertical range comes from
  // the points alone, so the fitted line may run past it and is cut at the frame.
  painter.setClipRect(area);
  // The line through the points since the last set.
  const TDrift& drift = chart_.Drift;
  if (drift.Enough) {
    painter.setPen(QPen(kDriftColour, 2));
    // Milliseconds become seconds before the slope applies: 100 ns/s over a day of 86,400,000 ms
    // adds 8,640,000 ns, or 0.00864 s. The line is straight, so its two ends are enough.
    const auto offset_at = [&](std::int64_t t) {
      return static_cast<double>(drift.OffsetAtStartNs +
                                 drift.SlopeNsPerS * static_cast<long double>(t - drift.StartMs) / 1000.0L) /
             1e9;
    };
    painter.drawLine(QPointF(x_of(drift.StartMs), y_of(offset_at(drift.StartMs))),
                     QPointF(x_of(drift.EndMs), y_of(offset_at(drift.EndMs))));
  }
  // The points: where there are more than pixels across, one stroke a
  // column from its lowest to its highest, which looks the same and costs
  // what the width costs.
  if (points.size() <= static_cast<std::size_t>(area.width())) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPointColour);
    for (const auto& p : points)
      painter.drawEllipse(QPointF(x_of(p.UnixMs), y_of(static_cast<double>(p.OffsetNs) / 1e9)), 3, 3);
    return;
  }
  // One more than the whole width, so that a point right on the right edge has a column too.
  const int columns = static_cast<int>(area.width()) + 1;
  std::vector<double> low(static_cast<std::size_t>(columns), 0), high(static_cast<std::size_t>(columns), 0);
  std::vector<bool> used(static_cast<std::size_t>(columns), false);
  for (const auto& p : points) {
    const auto c = static_cast<std::size_t>(std::clamp(static_cast<int>(x_of(p.UnixMs) - area.left()), 0, columns - 1));
    const double y = y_of(static_cast<double>(p.OffsetNs) / 1e9);
    // Low and high are meant as seen on screen, where y grows downwards: pixels 100 and 140 in one
    // column give low 140 and high 100.
    low[c] = used[c] ? std::max(low[c], y) : y;
    high[c] = used[c] ? std::min(high[c], y) : y;
    used[c] = true;
  }
  // The width of 6 matches the circles' diameter, and the round caps turn a column whose low and
  // high are equal into a dot.
  painter.setPen(QPen(kPointColour, 6, Qt::SolidLine, Qt::RoundCap));
  for (int c = 0; c < columns; ++c) {
    const auto i = static_cast<std::size_t>(c);
    if (used[i]) painter.drawLine(QPointF(area.left() + c, low[i]), QPointF(area.left() + c, high[i]));
  }
}

// Nothing is read here: the plot and the label stay empty until the first Reload.
THistoryWindow::THistoryWindow(std::string path, std::function<bool()> skip_taskbar, QWidget* parent)
    : QWidget(parent, Qt::Window), path_(std::move(path)), skip_taskbar_(std::move(skip_taskbar)) {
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
  THistoryChart chart = ReadHistoryChart(path_);
  QString line = QString::fromStdString(DriftText(chart.Drift));
  // DriftText must return at least one character for this. The capital is set before the text is
  // put into the longer sentence below.
  line[0] = line[0].toUpper();
  // A file too large to read whole is read from its end.
  if (chart.Scan.OlderSkipped) line = tr("%1 (older records skipped: the file is too large)").arg(line);
  drift_->setText(line);
  // Moved last, as the drift and the scan's result are read from the chart above.
  plot_->SetChart(std::move(chart));
}

// Reloaded first, so the window never comes up with an older reading; a plain show() reads
// nothing.
void THistoryWindow::ShowInFront() {
  Reload();
  BringToFront(this);
}

// The setting is asked for at each show, so a change to it takes effect the next time the window
// appears.
void THistoryWindow::showEvent(QShowEvent* event) {
  // Window managers drop the state whenever a window is hidden.
  if (skip_taskbar_) SetSkipTaskbar(this, skip_taskbar_());
  QWidget::showEvent(event);
}

QString THistoryWindow::DriftLine() const { return drift_->text(); }
