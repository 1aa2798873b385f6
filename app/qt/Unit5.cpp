#include "app/qt/Unit5.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>

#include "platform/qt/accessible.h"
#include "platform/qt/digitalfont.h"
#include "platform/qt/keyboard.h"
#include "platform/qt/windowhints.h"
#include "ui_Unit5.h"

namespace {

// Label6's right edge, and the least room between the day name and it.
constexpr int kDateRight = 144;
constexpr int kDayDateGap = 3;
// The ringing bell changes between its bright and its dim picture this often.
constexpr int kBlinkMs = 500;
// How much of the bell the dim picture keeps.
constexpr qreal kDimBellOpacity = 0.25;

QFont SmallSerif(bool italic) {
  QFont font;
  // The design's face, else a narrow serif of the kind Linux desktops carry.
  font.setFamilies({QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"), QStringLiteral("Nimbus Roman"),
                    QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif Condensed"),
                    QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
  font.setStyleHint(QFont::Serif);
  font.setPixelSize(9);
  font.setItalic(italic);
  return font;
}

void SetTextColour(QWidget* w, const QColor& colour) {
  QPalette palette = w->palette();
  palette.setColor(QPalette::WindowText, colour);
  w->setPalette(palette);
}

// The alarm bell, 16 x 16: a gold bell with its knob, rim and clapper.
QPixmap BellPicture(qreal ratio) {
  QPixmap picture(QSize(16, 16) * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor outline(0x7a, 0x55, 0x00);
  QLinearGradient gold(3, 0, 13, 0);
  gold.setColorAt(0.0, QColor(0xff, 0xf1, 0x9a));
  gold.setColorAt(0.45, QColor(0xff, 0xc8, 0x1e));
  gold.setColorAt(1.0, QColor(0xb8, 0x7a, 0x00));

  QPainterPath body;
  body.moveTo(8, 2.6);
  body.cubicTo(5.0, 2.6, 4.3, 5.2, 4.1, 7.8);
  body.cubicTo(3.9, 10.2, 3.0, 11.3, 1.9, 12.2);
  body.lineTo(14.1, 12.2);
  body.cubicTo(13.0, 11.3, 12.1, 10.2, 11.9, 7.8);
  body.cubicTo(11.7, 5.2, 11.0, 2.6, 8, 2.6);
  p.setPen(QPen(outline, 0.8));
  p.setBrush(gold);
  p.drawPath(body);
  p.drawRoundedRect(QRectF(1.4, 11.8, 13.2, 1.8), 0.9, 0.9);
  p.drawEllipse(QPointF(8, 1.7), 1.1, 1.1);
  p.setBrush(QColor(0xe0, 0xa0, 0x10));
  p.drawEllipse(QPointF(8, 14.4), 1.3, 1.2);
  // A highlight on the shoulder.
  p.setPen(QPen(QColor(255, 255, 255, 170), 0.9, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6.0, 5.0), QPointF(5.6, 8.2));
  return picture;
}

// hh:mm:ss with the regional time separator, built in place: the string
// for the label is the tick's only allocation.
std::array<char16_t, 8> TimeFigures(const TDateTimeParts& parts, const TFormatSettings& settings) {
  const auto digit = [](int v) { return static_cast<char16_t>(u'0' + v); };
  const auto separator = static_cast<char16_t>(static_cast<unsigned char>(settings.TimeSeparator));
  return {digit(parts.Hour / 10),   digit(parts.Hour % 10),   separator,
          digit(parts.Minute / 10), digit(parts.Minute % 10), separator,
          digit(parts.Second / 10), digit(parts.Second % 10)};
}

QString FiguresText(const std::array<char16_t, 8>& text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The bell's dim half of a blink. The widget stays where it is, so a
// double-click lands on it whichever picture shows.
QPixmap DimPicture(const QPixmap& bright) {
  QPixmap picture(bright.size());
  picture.setDevicePixelRatio(bright.devicePixelRatio());
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setOpacity(kDimBellOpacity);
  p.drawPixmap(0, 0, bright);
  return picture;
}

// All actions of a menu and its submenus, so their shortcuts can work in
// the clock window too.
void CollectActions(const QMenu* menu, QList<QAction*>& into) {
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    if (QMenu* sub = action->menu()) {
      CollectActions(sub, into);
      continue;
    }
    into << action;
  }
}

}  // namespace

TForm5::TForm5(const TAlarm& alarm, TClockHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TForm5>()),
      alarm_(alarm),
      hooks_(std::move(hooks)),
      format_settings_(&FormatSettings()) {
  ui_->setupUi(this);
  setFixedSize(147, 36);
  move(kDesignLeft, kDesignTop);

  QPalette black = ui_->GroupBox5->palette();
  black.setColor(QPalette::Window, Qt::black);
  ui_->GroupBox5->setPalette(black);

  SetTextColour(ui_->Label3, QColor(0x00, 0xff, 0xff));
  day_font_ = SmallSerif(true);
  ui_->Label7->setFont(day_font_);
  SetTextColour(ui_->Label7, Qt::white);
  ui_->Label6->setFont(SmallSerif(false));
  SetTextColour(ui_->Label6, Qt::white);

  bell_bright_ = BellPicture(devicePixelRatioF());
  bell_dim_ = DimPicture(bell_bright_);
  ui_->Image1->setPixmap(bell_bright_);
  ui_->Image1->setFixedSize(16, 16);
  ui_->Image1->hide();

  for (QWidget* w :
       {static_cast<QWidget*>(ui_->GroupBox5), static_cast<QWidget*>(ui_->Label3), static_cast<QWidget*>(ui_->Label7),
        static_cast<QWidget*>(ui_->Label6), static_cast<QWidget*>(ui_->Image1)})
    w->installEventFilter(this);

  if (hooks_.PopupMenu) {
    QList<QAction*> actions;
    CollectActions(hooks_.PopupMenu, actions);
    addActions(actions);
    // From the keyboard, the menu opens over the clock.
    OpenMenuOnMenuKeys(*this, [this] { hooks_.PopupMenu->popup(mapToGlobal(rect().center())); });
  }

  SetAccessibleTexts();

  blink_ = new QTimer(this);
  blink_->setObjectName(QStringLiteral("Blink"));
  blink_->setInterval(kBlinkMs);
  connect(blink_, &QTimer::timeout, this, &TForm5::Blink);
}

TForm5::~TForm5() = default;

void TForm5::FormCreate(int top, int left) {
  move(pos().x(), top);
  move(left, pos().y());
}

void TForm5::SetFormatSettings(const TFormatSettings& settings) {
  format_settings_ = &settings;
  shown_day_ = -1;
  shown_time_ = {};
}

QString TForm5::DateText() const { return ui_->Label6->text(); }

QString TForm5::TimeText() const { return ui_->Label3->text(); }

TDateTime TForm5::CurrentTime() const { return hooks_.Now ? hooks_.Now() : Now(); }

void TForm5::refresh(TDateTime now) {
  if (alarm_.Revision() != tooltip_revision_) {
    tooltip_revision_ = alarm_.Revision();
    ui_->Image1->setToolTip(QString::fromStdString(alarm_.Tooltip()));
    ShowAccessibleBell();
  } else if (alarm_.Armed() != bell_armed_) {
    ShowAccessibleBell();
  }

  const TDateTimeParts parts = DecodeDateTime(now);
  WriteDate(now, parts);
  WriteTime(parts);

  FollowRinging();
  if (!shows_ringing_) ui_->Image1->setVisible(alarm_.Armed());
}

void TForm5::FollowRinging() {
  const bool ringing = alarm_.AlarmRinging();
  if (ringing == shows_ringing_) return;
  shows_ringing_ = ringing;
  ShowAccessibleBell();
  // Bright at once, then bright and dim by turns: seen even where no sound
  // is heard.
  LightBell(true);
  if (ringing) {
    ui_->Image1->setVisible(true);
    blink_->start();
  } else {
    blink_->stop();
    ui_->Image1->setVisible(alarm_.Armed());
  }
}

void TForm5::Blink() {
  // Switching the alarm off ends the blinking within a blink, not at the
  // next tick.
  FollowRinging();
  if (shows_ringing_) LightBell(!bell_lit_);
}

void TForm5::LightBell(bool lit) {
  if (lit == bell_lit_) return;
  bell_lit_ = lit;
  ui_->Image1->setPixmap(lit ? bell_bright_ : bell_dim_);
}

void TForm5::WriteDate(TDateTime now, const TDateTimeParts& parts) {
  // The day name and the date change once a day.
  const int day = parts.Year * 10000 + parts.Month * 100 + parts.Day;
  if (day == shown_day_) return;
  shown_day_ = day;
  QLabel* date = ui_->Label6;
  date->setText(DateTextAt(now, *format_settings_));
  PlaceDate();
  // The day name stays centred on the strip; in a face wider than the
  // design's it is narrowed rather than run into the date.
  QLabel* name = ui_->Label7;
  const QString text = QString::fromStdString(FormatDateTime("dddd", now, *format_settings_));
  const int centre = name->x() + name->width() / 2;
  const int room = 2 * (date->x() - kDayDateGap - centre);
  name->setFont(FitToWidth(day_font_, text, std::max(1, room)));
  name->setText(text);
}

void TForm5::WriteTime(const TDateTimeParts& parts) {
  const std::array<char16_t, 8> text = TimeFigures(parts, *format_settings_);
  if (text == shown_time_) return;
  shown_time_ = text;
  ui_->Label3->setText(FiguresText(text));
}

QString TForm5::DateTextAt(TDateTime now, const TFormatSettings& settings) {
  return QString::fromStdString(FormatDateTime("dd.mm.yyyy", now, settings));
}

QString TForm5::TimeTextAt(TDateTime now, const TFormatSettings& settings) {
  return FiguresText(TimeFigures(DecodeDateTime(now), settings));
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragging_ = true;
      drag_point_ = mouse->globalPosition().toPoint();
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      const QPoint point = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      const QPoint delta = point - drag_point_;
      move(pos() + delta);
      drag_point_ += delta;
      return true;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
      dragging_ = false;
      return true;
    case QEvent::MouseButtonDblClick:
      if (watched == ui_->Image1 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (hooks_.ToggleAlarm) hooks_.ToggleAlarm();
        return true;
      }
      return false;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void TForm5::SetAccessibleTexts() {
  SetAccessibleRole(this, QAccessible::Window);
  setAccessibleName(tr("Orvale clock"));
  setAccessibleDescription(tr("Right click or Shift+F10 for the menu; drag to move"));
  ui_->GroupBox5->setAccessibleName(tr("Clock"));
  ui_->Label3->setAccessibleDescription(tr("Time"));
  ui_->Label7->setAccessibleDescription(tr("Day"));
  ui_->Label6->setAccessibleDescription(tr("Date"));
  ShowAccessibleBell();
}

void TForm5::ShowAccessibleBell() {
  // "Alarm at 07:30:00, on"; the date too for an alarm that rings once.
  const bool every_day = alarm_.DateText() == TAlarm::kEveryDayDateText;
  const QString when =
      QString::fromStdString(every_day ? alarm_.TimeText() : alarm_.DateText() + " " + alarm_.TimeText());
  bell_armed_ = alarm_.Armed();
  const QString text = alarm_.AlarmRinging() ? tr("Alarm at %1, ringing").arg(when)
                       : alarm_.Armed()      ? tr("Alarm at %1, on").arg(when)
                                             : tr("Alarm at %1, off").arg(when);
  if (ui_->Image1->accessibleName() != text) ui_->Image1->setAccessibleName(text);
}

void TForm5::FitFigures() {
  ui_->Label3->setFont(FitToWidth(DigitalFont(23), QStringLiteral("00:00:00"), ui_->Label3->width()));
  // The date ends at its right edge, whether it is the design's text or the
  // first tick's.
  PlaceDate();
}

void TForm5::PlaceDate() {
  QLabel* date = ui_->Label6;
  const int width = date->sizeHint().width();
  date->setGeometry(kDateRight - width, 23, width, 11);
}

void TForm5::showEvent(QShowEvent* event) {
  // Before the window is mapped, so its first picture has the face and
  // the time of now, not the design's zeros until the next beat.
  if (!figures_fitted_) {
    figures_fitted_ = true;
    FitFigures();
  }
  refresh(CurrentTime());
  QWidget::showEvent(event);
  // Never on the taskbar: the main window's entry or the tray icon stands
  // for the program.
  SetSkipTaskbar(this, true);
}

void TForm5::closeEvent(QCloseEvent* event) {
  // Hiding the only window on screen would leave the program running with
  // nothing to see and nothing saved.
  event->ignore();
  if (hooks_.Close) hooks_.Close();
}

void TForm5::contextMenuEvent(QContextMenuEvent* event) {
  if (!hooks_.PopupMenu) return;
  hooks_.PopupMenu->popup(event->globalPos());
  event->accept();
}
