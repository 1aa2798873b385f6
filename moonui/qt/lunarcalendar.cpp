/*
 * Turns a shared place, a time zone and a selected date into a painted month and a list of day
 * details. Input from the keys, buttons, grid clicks and the chooser ends in Select, which stores
 * the date and calls Recompute; that asks the calendar for the month and the day, then refills the
 * grid, the chooser and the detail labels. ReadPlace must have built the calendar before anything
 * is computed, so showEvent runs it first and Recompute falls back on it. Place changes arrive
 * through a listener, and Beat keeps the today mark and the countdown current between selections.
 */
#include "moonui/qt/lunarcalendar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "astro/qt/tmoon.h"
#include "platform/qt/accessible.h"
#include "platform/qt/messages.h"
#include "platform/qt/placement.h"
#include "platform/qt/windowhints.h"

namespace {

QString Local8(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// Gives a whole date without a time of day, so two dates lie in the same month exactly when their
// results are equal, and adding day - 1 gives the date of a day number.
TDateTime FirstOfMonth(TDateTime date) {
  int y = 0, m = 0, d = 0;
  DecodeDate(date, y, m, d);
  return EncodeDate(y, m, 1);
}

}  // namespace

TCalendarGrid::TCalendarGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("grid"));
  // Only the starting state: the form's SetAccessibleTexts later gives the grid a strong focus
  // policy and makes it the form's focus proxy.
  setFocusPolicy(Qt::NoFocus);
}

// Copies all it is given, so that paintEvent and mousePressEvent can work at any later time
// without asking the calendar. The pictures must be in day order, since painting takes number day
// - 1.
void TCalendarGrid::SetMonth(const TCalendarMonth& month, const std::vector<QImage>& pictures, TDateTime today,
                             TDateTime selected, const TFormatSettings& settings) {
  month_ = month;
  pictures_ = pictures;
  today_ = today;
  selected_ = selected;
  // Rotates the names so that the column order matches the first day of the week: with
  // FirstDayOfWeek 1 the columns take names 1 to 6 and then 0.
  for (int i = 0; i < 7; ++i)
    day_names_[static_cast<std::size_t>(i)] =
        Local8(settings.ShortDayNames[static_cast<std::size_t>((month.FirstDayOfWeek + i) % 7)]);
  // The selected day alone names the grid for a screen reader. The exact comparison works because
  // selected_ is floored to a whole day before it gets here.
  for (const TCalendarDay& day : month_.Days) {
    if (day.LocalDate != selected_) continue;
    const QString date = Local8(FormatDateTime(settings.LongDateFormat, day.LocalDate, settings));
    QString text = day.Skipped ? tr("%1: a date skipped in this time zone").arg(date)
                               : tr("%1: moon %2 % lit at noon, rise %3, set %4")
                                     .arg(date)
                                     .arg(day.NoonPercent)
                                     .arg(QString::fromStdString(FormatDayEvent(day.MoonRise)),
                                          QString::fromStdString(FormatDayEvent(day.MoonSet)));
    for (const TPrincipalPhase& phase : day.Phases) text += QStringLiteral(", ") + Local8(PhaseCellText(phase));
    // An unchanged text is not set again, so refilling the grid for the same day does not rename
    // it.
    if (accessibleName() != text) setAccessibleName(text);
  }
  updateGeometry();
  update();
}

// Six rows, because 31 days after six leading blanks take 37 cells. The extra pixel each way
// leaves room for the last cells' right and bottom lines, which drawRect puts just outside the
// rectangle. That makes 897 by 441.
QSize TCalendarGrid::sizeHint() const { return {7 * kCellWidth + 1, 20 + 6 * kCellHeight + 1}; }

// Cells count from 0 at the top left, below the 20 pixels of day names. With three leading blanks,
// day 1 is cell 3 at x 384, y 20, and day 5 is cell 7, the start of the second row at x 0, y 90.
QRect TCalendarGrid::CellRect(int day) const {
  const int cell = month_.LeadingBlanks + day - 1;
  return {(cell % 7) * kCellWidth, 20 + (cell / 7) * kCellHeight, kCellWidth, kCellHeight};
}

void TCalendarGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  p.fillRect(rect(), pal.base());
  QFont bold = font();
  bold.setBold(true);
  QFont small = font();
  small.setPointSizeF(font().pointSizeF() * 0.9);
  for (int i = 0; i < 7; ++i) {
    p.setFont(bold);
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QRect(i * kCellWidth, 0, kCellWidth, 20), Qt::AlignCenter, day_names_[static_cast<std::size_t>(i)]);
  }
  for (const TCalendarDay& day : month_.Days) {
    const QRect r = CellRect(day.Day);
    const bool selected = day.LocalDate == selected_;
    // Filled before the lines and texts, which would otherwise be covered. The fill starts one
    // pixel in, to keep the border shared with the cells to the left and above.
    if (selected) p.fillRect(r.adjusted(1, 1, 0, 0), pal.color(QPalette::Highlight).lighter(170));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(r);
    if (day.LocalDate == today_) {
      // Today: a frame in the highlight colour.
      p.setPen(QPen(pal.color(QPalette::Highlight), 3));
      p.drawRect(r.adjusted(2, 2, -2, -2));
    }
    if (selected && hasFocus()) {
      // Where the arrow keys are, while they work here.
      p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DashLine));
      p.drawRect(r.adjusted(1, 1, -1, -1));
    }
    const std::size_t index = static_cast<std::size_t>(day.Day - 1);
    // A skipped date still has an entry in the pictures, which keeps the indexes in step, but it
    // is not drawn.
    if (index < pictures_.size() && !day.Skipped) p.drawImage(r.left() + 4, r.top() + 20, pictures_[index]);
    p.setPen(pal.color(day.Skipped ? QPalette::PlaceholderText : QPalette::Text));
    p.setFont(bold);
    p.drawText(r.adjusted(5, 3, -4, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(day.Day));
    p.setFont(small);
    if (day.Skipped) {
      // The zone's clocks jumped over this date: nothing happened on it.
      p.drawText(r.adjusted(5, 3, -4, -3), Qt::AlignLeft | Qt::AlignBottom, TLunarCalendarForm::tr("skipped"));
      p.setPen(pal.color(QPalette::Text));
      continue;
    }
    const QString lines = TLunarCalendarForm::tr("%1%\nrise %2\nset %3")
                              .arg(day.NoonPercent)
                              .arg(QString::fromStdString(FormatDayEvent(day.MoonRise)),
                                   QString::fromStdString(FormatDayEvent(day.MoonSet)));
    // The text starts at 42 to clear the picture, which is 32 wide and begins at 4.
    p.drawText(r.adjusted(42, 3, -4, 0), Qt::AlignLeft | Qt::AlignTop, lines);
    // The cell shows just the first phase of the day; the accessible name built in SetMonth lists
    // them all.
    if (!day.Phases.empty()) {
      QFont phase = small;
      phase.setBold(true);
      p.setFont(phase);
      p.drawText(r.adjusted(4, 0, -2, -3), Qt::AlignLeft | Qt::AlignBottom,
                 QString::fromStdString(PhaseCellText(day.Phases.front())));
    }
  }
}

// The dashed frame in paintEvent depends on hasFocus(), so gaining and losing the focus must both
// repaint.
void TCalendarGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TCalendarGrid::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

// Finds the day by testing the same rectangles that were painted, so a click on the day names or
// on a blank cell matches nothing and emits nothing.
void TCalendarGrid::mousePressEvent(QMouseEvent* event) {
  for (const TCalendarDay& day : month_.Days)
    if (CellRect(day.Day).contains(event->position().toPoint())) {
      emit DayClicked(day.Day);
      return;
    }
}

// The initialisers read hooks_, not the parameter that was moved from; this relies on hooks_ being
// declared before zone_ and shared_place_ in the class. Without a shared place the pointer goes to
// own_place_, so it is never null.
TLunarCalendarForm::TLunarCalendarForm(TCalendarHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window),
      hooks_(std::move(hooks)),
      zone_(hooks_.Zone ? *hooks_.Zone : SystemCalendarZone()),
      shared_place_(hooks_.Place ? hooks_.Place : &own_place_) {
  setObjectName(QStringLiteral("frm_calendar"));
  setWindowTitle(tr("Lunar calendar"));
  auto* layout = new QVBoxLayout(this);

  auto* title = new QHBoxLayout;
  auto* previous = new QPushButton(QStringLiteral("<"), this);
  previous->setObjectName(QStringLiteral("btn_previous"));
  previous->setToolTip(tr("The month before (Page Up)"));
  cbo_month = new QComboBox(this);
  cbo_month->setObjectName(QStringLiteral("cbo_month"));
  for (const std::string& name : FormatSettings().LongMonthNames) cbo_month->addItem(Local8(name));
  edt_year = new QSpinBox(this);
  edt_year->setObjectName(QStringLiteral("edt_year"));
  // The same years that Select and MoveMonths accept. Set before valueChanged is connected,
  // because raising the value from 0 to the minimum emits that signal.
  edt_year->setRange(1583, 9999);
  auto* next = new QPushButton(QStringLiteral(">"), this);
  next->setObjectName(QStringLiteral("btn_next"));
  next->setToolTip(tr("The month after (Page Down)"));
  auto* today = new QPushButton(tr("T&oday"), this);
  today->setObjectName(QStringLiteral("btn_today"));
  today->setToolTip(tr("Today (Home)"));
  // Each takes the focus by Tab, in the order they are made: the screen's.
  for (QWidget* w : std::initializer_list<QWidget*>{previous, cbo_month, edt_year, next, today}) title->addWidget(w);
  title->addStretch();
  layout->addLayout(title);

  lbl_place = new QLabel(this);
  lbl_place->setObjectName(QStringLiteral("lbl_place"));
  lbl_place->setWordWrap(true);
  layout->addWidget(lbl_place);
  // Named before it names a city: a screen reader meets it hidden too.
  btn_zonecity = new QPushButton(tr("&Use my time zone's city"), this);
  btn_zonecity->setObjectName(QStringLiteral("btn_zonecity"));
  btn_zonecity->hide();
  layout->addWidget(btn_zonecity, 0, Qt::AlignLeft);

  grid = new TCalendarGrid(this);
  layout->addWidget(grid);

  lbl_day_ = new QLabel(this);
  lbl_day_->setObjectName(QStringLiteral("lbl_day"));
  QFont bold = lbl_day_->font();
  bold.setBold(true);
  lbl_day_->setFont(bold);
  layout->addWidget(lbl_day_);
  auto* details = new QGridLayout;
  // Empty details serve just to learn the captions and their number; ShowDetails later fills the
  // values by the same index.
  const std::vector<TDetailLine> lines = DetailLines(TCalendarDayDetails{});
  const int rows = (static_cast<int>(lines.size()) + 1) / 2;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    auto* caption = new QLabel(QString::fromStdString(lines[static_cast<std::size_t>(i)].Caption) + ":", this);
    auto* value = new QLabel(this);
    value->setObjectName(QStringLiteral("val_detail%1").arg(i));
    details->addWidget(caption, i % rows, (i / rows) * 2);
    details->addWidget(value, i % rows, (i / rows) * 2 + 1);
    detail_labels_.emplace_back(caption, value);
  }
  details->setColumnStretch(1, 1);
  details->setColumnStretch(3, 1);
  layout->addLayout(details);

  connect(previous, &QPushButton::clicked, this, Guarded([this] { MoveMonths(-1); }, this));
  connect(next, &QPushButton::clicked, this, Guarded([this] { MoveMonths(1); }, this));
  connect(today, &QPushButton::clicked, this, Guarded([this] { SelectToday(); }, this));
  const auto chosen = Guarded(
      [this] {
        // Recompute sets the year itself, which emits valueChanged; without this check that would
        // select again in the middle of a recompute.
        if (updating_chooser_) return;
        int y = 0, m = 0, d = 0;
        DecodeDate(selected_, y, m, d);
        const int year = edt_year->value(), month = cbo_month->currentIndex() + 1;
        const TDateTime first = EncodeDate(year, month, 1);
        const TDateTime next_first =
            month == 12 ? EncodeDate(std::min(year + 1, 9999), 1, 1) : EncodeDate(year, month + 1, 1);
        Select(first + std::min<TDateTime>(d - 1, next_first - first - 1));
      },
      this);
  // activated comes from the user's choice only, not from setCurrentIndex, whereas the spin box's
  // valueChanged comes from both.
  connect(cbo_month, &QComboBox::activated, this, chosen);
  connect(edt_year, &QSpinBox::valueChanged, this, chosen);
  // The grid reports only a day number; it belongs to the month of selected_, which is the month
  // on display.
  connect(grid, &TCalendarGrid::DayClicked, this,
          Guarded([this](int day) { Select(FirstOfMonth(selected_) + day - 1); }, this));
  connect(btn_zonecity, &QPushButton::clicked, this, Guarded([this] { UseZoneCity(); }, this));
  setFocusPolicy(Qt::StrongFocus);
  SetAccessibleTexts();
  // The window opens with the month's days in hand, not the first button.
  grid->setFocus();
  // The listener captures this, so the destructor must take it off before the window is gone.
  place_listener_ =
      shared_place_->Listen([this](const TMoreDataPlace&) { Guarded([this] { PlaceChanged(); }, this)(); });
}

// own_place_ is still alive here, as members are destroyed after this body; a place from the hooks
// must outlive the window for this call.
TLunarCalendarForm::~TLunarCalendarForm() { shared_place_->Unlisten(place_listener_); }

void TLunarCalendarForm::PlaceChanged() {
  // Hidden, it is read at the next show.
  if (!shown_once_ || !isVisible()) return;
  // The place is read first, since it replaces the calendar. The recompute is forced because the
  // month's number is the same while its rise and set times are not.
  ReadPlace();
  Recompute(true);
}

void TLunarCalendarForm::SetAccessibleTexts() {
  // The two buttons are local to the constructor, so they are found by object name; a renamed
  // button would silently lose its accessible name.
  if (auto* previous = findChild<QPushButton*>(QStringLiteral("btn_previous")))
    previous->setAccessibleName(tr("Month before"));
  if (auto* next = findChild<QPushButton*>(QStringLiteral("btn_next"))) next->setAccessibleName(tr("Month after"));
  SetAccessibleRole(this, QAccessible::Window);
  NameComboBox(*cbo_month, tr("Month"));
  edt_year->setAccessibleName(tr("Year"));
  SetAccessibleRole(grid, QAccessible::Canvas);
  grid->setAccessibleDescription(
      tr("The days of the month: the arrow keys choose a day, Page Up and Page Down the month, Home today"));
  // The grid handles no keys, so Qt passes them up to its parent, and the form's keyPressEvent
  // gets them while the grid has the focus.
  grid->setFocusPolicy(Qt::StrongFocus);
  setFocusProxy(grid);
  for (const auto& [caption, value] : detail_labels_) LabelValue(*caption, *value);
}

TDateTime TLunarCalendarForm::Today() const { return std::floor(hooks_.Now ? hooks_.Now() : Now()); }

// Kept for the first show only, as showEvent places the window just that once.
void TLunarCalendarForm::ShowWindow(const QWidget* beside) {
  if (!shown_once_) beside_ = beside;
  BringToFront(this);
}

// Exceptions are caught here so that they do not pass through Qt's event handling. The first show
// starts at today; later ones keep the selected day but recompute it, since the place, the view or
// the date may have changed while the window was hidden.
void TLunarCalendarForm::showEvent(QShowEvent* event) {
  try {
    ReadPlace();
    if (!shown_once_) {
      shown_once_ = true;
      selected_ = Today();
      Recompute(true);
      // A place given before (the one it was last left at) stays.
      if (!testAttribute(Qt::WA_Moved) && !MoveBeside(*this, beside_))
        if (const QScreen* screen = QGuiApplication::primaryScreen())
          move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    } else {
      Recompute(true);
    }
  } catch (...) {
    ShowCurrentException(this);
  }
  QWidget::showEvent(event);
  if (hooks_.SkipTaskbar) SetSkipTaskbar(this, hooks_.SkipTaskbar());
}

void TLunarCalendarForm::ReadPlace() {
  TMoreDataPlace place = shared_place_->Get();
  // The fields of the More Data window can hand on a number out of range as typed, so it is
  // limited before it is compared and used: a longitude of 200 becomes 180.
  place.Latitude = std::clamp(place.Latitude, -90, 90);
  place.Longitude = std::clamp(place.Longitude, -180, 180);
  // The city is looked up only while no place was given; otherwise there is none and the button is
  // hidden.
  const std::optional<TZoneCity> city =
      shared_place_->Given() ? std::nullopt
                             : (hooks_.ZoneCity ? hooks_.ZoneCity(zone_.Name) : SystemZoneCity(zone_.Name));
  if (city) {
    btn_zonecity->setText(
        tr("&Use my time zone's city: %1, %2")
            .arg(QString::fromStdString(city->Name),
                 QString::fromStdString(PlaceText({static_cast<Extended>(WholeDegrees(city->Latitude)),
                                                   static_cast<Extended>(WholeDegrees(city->Longitude))}))));
  }
  btn_zonecity->setVisible(city.has_value());
  // An equal place keeps the calendar already built. place_known_ makes the first read build one
  // even when the place equals the default, so calendar_ is set from here on, as the label below
  // needs.
  if (!place_known_ || place != place_) {
    place_ = place;
    place_known_ = true;
    calendar_ = std::make_unique<TLunarCalendar>(
        TCalendarPlace{static_cast<Extended>(place.Latitude), static_cast<Extended>(place.Longitude)}, zone_);
  }
  const QString name = place_.Name.empty() ? QString() : QString::fromStdString(place_.Name) + ", ";
  lbl_place->setText(tr("Place: %1%2 (the More Data window's; its longitude is in degrees west, east negative: %3). "
                        "Times are local: %4.")
                         .arg(name, QString::fromStdString(PlaceText(calendar_->Place())),
                              QString::number(place_.Longitude), QString::fromStdString(zone_.Name)));
}

void TLunarCalendarForm::UseZoneCity() {
  const std::optional<TZoneCity> city = hooks_.ZoneCity ? hooks_.ZoneCity(zone_.Name) : SystemZoneCity(zone_.Name);
  if (!city) return;
  // Longitude comes before latitude here, the other way round from the pair given to PlaceText in
  // ReadPlace.
  const TMoreDataPlace place{city->Name, WholeDegrees(city->Longitude), WholeDegrees(city->Latitude)};
  // Both windows show it at once (this one through its listener).
  shared_place_->Set(place);
  // Saved after it is shared, so the windows already show the city if saving throws.
  if (hooks_.SavePlace) hooks_.SavePlace(place);
}

void TLunarCalendarForm::Select(TDateTime local_date) {
  local_date = std::floor(local_date);
  // A date outside the range is ignored and the selection stays. The upper bound is exclusive: 30
  // December 9999 is the last day that can be selected.
  if (local_date < EncodeDate(1583, 1, 1) || local_date >= EncodeDate(9999, 12, 31)) return;
  // Must be worked out before selected_ is overwritten, as it compares the old month with the new
  // one. No days yet means that nothing was computed so far.
  const bool month_changed = month_.Days.empty() || FirstOfMonth(local_date) != FirstOfMonth(selected_);
  selected_ = local_date;
  Recompute(month_changed);
}

void TLunarCalendarForm::MoveMonths(int months) {
  int y = 0, m = 0, d = 0;
  DecodeDate(selected_, y, m, d);
  // Months counted in one number make the year carry by itself: January 2024 is 24288, one back is
  // 24287, which divides into year 2023 and remainder 11, December.
  int index = y * 12 + (m - 1) + months;
  y = index / 12;
  m = index % 12 + 1;
  if (y < 1583 || y > 9999) return;
  const TDateTime first = EncodeDate(y, m, 1);
  // December 9999 has its length added by hand, as the next month would need the year 10000.
  const TDateTime next_first = m == 12 ? (y == 9999 ? first + 31 : EncodeDate(y + 1, 1, 1)) : EncodeDate(y, m + 1, 1);
  // The day is kept or cut to the month's last one: from 31 March 2023 one month back gives
  // min(30, 27) days after 1 February, the 28th. The next move starts from that 28, not from the
  // 31.
  Select(first + std::min<TDateTime>(d - 1, next_first - first - 1));
}

void TLunarCalendarForm::SelectToday() { Select(Today()); }

void TLunarCalendarForm::Recompute(bool month_changed) {
  // Select may be called before the first show, when no place has been read.
  if (!calendar_) ReadPlace();
  int y = 0, m = 0, d = 0;
  DecodeDate(selected_, y, m, d);
  // The month's own year and month are checked too, so the grid cannot show another month than the
  // selected day's whatever the caller passed.
  if (month_changed || month_.Year != y || month_.Month != m) {
    month_ = calendar_->Month(y, m, hooks_.FirstDayOfWeek ? *hooks_.FirstDayOfWeek : LocaleFirstDayOfWeek());
  }
  // The pictures: the window's rule at the 32 picture, in its view.
  TMoon moon;
  moon.SetMoonSize(TMoonSize::ms32);
  moon.SetSouthern(hooks_.Southern && hooks_.Southern());
  std::vector<QImage> pictures;
  // One picture for each day, skipped ones included, since the grid finds them by day number. They
  // are drawn anew each time because the southern view may have changed.
  for (const TCalendarDay& day : month_.Days) {
    moon.SetPhaseAngle(day.NoonPhaseAngle);
    pictures.push_back(moon.IconImage(QSize(32, 32)));
  }
  today_shown_ = Today();
  grid->SetMonth(month_, pictures, today_shown_, selected_, FormatSettings());
  // The month is set before the year, so a handler running in between would read a new month with
  // an old year.
  updating_chooser_ = true;
  cbo_month->setCurrentIndex(m - 1);
  edt_year->setValue(y);
  updating_chooser_ = false;
  details_ = calendar_->Day(y, m, d);
  const TDateTime now = hooks_.Now ? hooks_.Now() : ::Now();
  // The details are of the whole day; the countdown to the next phase is then set from the present
  // moment, which Beat repeats as time passes.
  CountNextPhaseFromNow(details_, now, zone_);
  // A day has 1440 minutes, so this is a running minute number; Beat compares it to tell whether a
  // new minute has begun.
  minute_counted_ = static_cast<std::int64_t>(std::floor(now * 1440));
  ShowDetails();
}

void TLunarCalendarForm::Beat(TDateTime now) {
  if (!shown_once_ || !isVisible()) return;
  // At a new date the mark moves but the selection stays where it was. Recompute sets
  // today_shown_, so the following beats take the cheap path again.
  if (std::floor(now) != today_shown_) {
    Recompute(true);
    return;
  }
  const auto minute = static_cast<std::int64_t>(std::floor(now * 1440));
  // Just the countdown of today's details is kept up to date, and at most once a minute however
  // often the beat comes.
  if (selected_ != today_shown_ || minute == minute_counted_) return;
  minute_counted_ = minute;
  CountNextPhaseFromNow(details_, now, zone_);
  ShowDetails();
}

// Relies on DetailLines giving its lines in the same order as in the constructor. The heading is
// the first line of DayText; without a line break, find gives npos and the whole text is taken.
void TLunarCalendarForm::ShowDetails() {
  const std::vector<TDetailLine> lines = DetailLines(details_);
  for (std::size_t i = 0; i < lines.size() && i < detail_labels_.size(); ++i)
    detail_labels_[i].second->setText(Local8(lines[i].Value));
  const std::string title = DayText(details_, zone_);
  lbl_day_->setText(Local8(title.substr(0, title.find('\n'))));
}

QStringList TLunarCalendarForm::DetailTexts() const {
  QStringList texts;
  for (const auto& labels : detail_labels_) texts << labels.second->text();
  return texts;
}

// Day steps go through Select, so an arrow past the month's edge opens the neighbouring month:
// Right on 31 January selects 1 February. Keys not listed go to the base class, which lets them
// travel on.
void TLunarCalendarForm::keyPressEvent(QKeyEvent* event) {
  // Guarded: a key never ends the program.
  const auto run = [this](const std::function<void()>& step) { Guarded(step, this)(); };
  switch (event->key()) {
    case Qt::Key_PageUp:
      run([this] { MoveMonths(-1); });
      return;
    case Qt::Key_PageDown:
      run([this] { MoveMonths(1); });
      return;
    case Qt::Key_Left:
      run([this] { Select(selected_ - 1); });
      return;
    case Qt::Key_Right:
      run([this] { Select(selected_ + 1); });
      return;
    case Qt::Key_Up:
      run([this] { Select(selected_ - 7); });
      return;
    case Qt::Key_Down:
      run([this] { Select(selected_ + 7); });
      return;
    case Qt::Key_Home:
      run([this] { SelectToday(); });
      return;
    case Qt::Key_Escape:
      hide();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Ignoring the event keeps Qt from closing the window, so the selection, the month and the
// position are still there at the next show.
void TLunarCalendarForm::closeEvent(QCloseEvent* event) {
  // Only hidden, as the other windows.
  event->ignore();
  hide();
}
