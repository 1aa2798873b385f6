#include "moonui/qt/More.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include "platform/qt/accessible.h"
#include "platform/qt/digitalfont.h"
#include "platform/qt/messages.h"
#include "platform/qt/placement.h"
#include "platform/qt/spinedit.h"
#include "platform/qt/windowhints.h"
#include "platform/timezone.h"
#include "ui_More.h"

namespace {

QString Local(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// `room`: how much of the label's width the text may take.
void SetText(QLabel* label, const QFont& font, const std::string& text, int room) {
  const QString shown = Local(text);
  if (label->text() == shown) return;
  label->setText(shown);
  // A text wider than its place (a long month name in a wide font) is
  // narrowed into it rather than cut off.
  const QFont fitted = FitToWidth(font, shown, room);
  if (label->font() != fitted) label->setFont(fitted);
}

}  // namespace

Tfrm_more::Tfrm_more(TMoreDataHooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::Tfrm_more>()),
      hooks_(std::move(hooks)) {
  ui_->setupUi(this);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  setFixedSize(369, 393);

  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
    const TMoreDataRowInfo& row = MoreDataRowInfo(static_cast<TMoreDataRow>(i));
    values_[i] = findChild<QLabel*>(QString::fromLatin1(row.ValueName));
    if (row.KindName) kinds_[i] = findChild<QLabel*>(QString::fromLatin1(row.KindName));
  }

  SetAccessibleTexts();

  connect(ui_->edt_latitude, &TSpinEdit::changed, this, [this] {
    FieldChanged();
    GuardedLocationChange();
  });
  connect(ui_->edt_longitude, &TSpinEdit::changed, this, [this] {
    FieldChanged();
    GuardedLocationChange();
  });
  connect(ui_->edt_location, &QLineEdit::textChanged, this, [this] { FieldChanged(); });
  // The calendar's change, in the fields at once, shown or not.
  if (hooks_.Place)
    place_listener_ =
        hooks_.Place->Listen([this](const TMoreDataPlace& place) { Guarded([&] { ShowPlace(place); }, this)(); });

  // Shown or hidden, from creation on.
  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer"));
  timer_->setInterval(kTimerInterval);
  connect(timer_, &QTimer::timeout, this, [this] { GuardedLocationChange(); });
  timer_->start();
}

Tfrm_more::~Tfrm_more() {
  if (hooks_.Place) hooks_.Place->Unlisten(place_listener_);
}

void Tfrm_more::SetAccessibleTexts() {
  SetAccessibleRole(this, QAccessible::Window);
  // The fields are named by their captions; the captions' tooltips (degrees
  // north, degrees west) are the fields' too.
  ui_->lbl_location->setBuddy(ui_->edt_location);
  ui_->lbl_latitude->setBuddy(ui_->edt_latitude);
  ui_->lbl_longitude->setBuddy(ui_->edt_longitude);
  ui_->edt_location->setAccessibleDescription(tr("The place's name, kept with its latitude and longitude"));
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
    const TMoreDataRowInfo& row = MoreDataRowInfo(static_cast<TMoreDataRow>(i));
    if (auto* caption = findChild<QLabel*>(QString::fromLatin1(row.CaptionName)); caption && values_[i])
      LabelValue(*caption, *values_[i]);
    if (kinds_[i]) kinds_[i]->setAccessibleDescription(tr("Kind of the eclipse"));
  }
}

TSpinEdit* Tfrm_more::edt_latitude() const { return ui_->edt_latitude; }
TSpinEdit* Tfrm_more::edt_longitude() const { return ui_->edt_longitude; }
QLineEdit* Tfrm_more::edt_location() const { return ui_->edt_location; }

void Tfrm_more::SetFormatSettings(const TFormatSettings& settings) {
  model_ = TMoreDataModel(settings);
  ShowTexts();
}

TMoreDataPlace Tfrm_more::Place() const {
  TMoreDataPlace place;
  place.Name = ui_->edt_location->text().toStdString();
  place.Longitude = ui_->edt_longitude->value();
  place.Latitude = ui_->edt_latitude->value();
  return place;
}

void Tfrm_more::ShowPlace(const TMoreDataPlace& place) {
  {
    showing_place_ = true;
    const auto done = qScopeGuard([this] { showing_place_ = false; });
    ui_->edt_location->setText(QString::fromStdString(place.Name));
    ui_->edt_longitude->setValue(place.Longitude);
    ui_->edt_latitude->setValue(place.Latitude);
  }
  // What the fields made of it (a value out of range is clamped).
  FieldChanged();
}

void Tfrm_more::FieldChanged() {
  if (showing_place_ || !hooks_.Place) return;
  hooks_.Place->Set(Place(), place_listener_);
}

void Tfrm_more::locationChange() {
  const TDateTime now = hooks_.Now ? hooks_.Now() : ::Now();
  const std::int32_t bias = hooks_.TimeZoneBias ? hooks_.TimeZoneBias() : ::TimeZoneBias();
  try {
    model_.Refresh(now, bias, ui_->edt_latitude->value(), ui_->edt_longitude->value());
  } catch (...) {
    // What the refresh wrote before the error shows; the rest keeps its text.
    ShowTexts();
    throw;
  }
  ShowTexts();
}

void Tfrm_more::GuardedLocationChange() {
  try {
    locationChange();
  } catch (...) {
    ShowCurrentException(this);
  }
}

void Tfrm_more::ShowTexts() {
  const int kind_gap = QFontMetrics(font()).horizontalAdvance(QStringLiteral("  "));
  for (std::size_t i = 0; i < kMoreDataRowCount; ++i) {
    const auto row = static_cast<TMoreDataRow>(i);
    QLabel* value = values_[i];
    QLabel* kind = kinds_[i];
    // A date that fills its label would run into the kind beside it: it
    // keeps a gap, as a caption does before its value.
    if (value) SetText(value, font(), model_.Value(row), kind ? kind->x() - value->x() - kind_gap : value->width());
    if (kind) SetText(kind, font(), model_.Kind(row), kind->width());
  }
}

void Tfrm_more::SetKTop(bool on) {
  if (on == ktop_) return;
  ktop_ = on;
  SetKeepAbove(this, on);
}

void Tfrm_more::ShowWindow(const QWidget* beside) {
  beside_ = beside;
  BringToFront(this);
}

void Tfrm_more::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Coming back from being minimised is no new show.
  if (event->spontaneous()) return;
  // Before the window is mapped: the window manager forgets both states
  // whenever a window is hidden.
  SetSkipTaskbar(this, hooks_.SkipTaskbar && hooks_.SkipTaskbar());
  SetKeepAbove(this, ktop_);
  if (!placed_) {
    placed_ = true;
    PlaceOnScreen();
  }
  FormShow();
}

void Tfrm_more::PlaceOnScreen() {
  if (MoveBeside(*this, beside_)) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void Tfrm_more::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Being minimised is no hide.
  if (event->spontaneous()) return;
  FormHide();
}

void Tfrm_more::FormShow() {
  if (hooks_.ReadPlace) {
    try {
      // Name, Longitude, Latitude, in this order; a field whose text changes
      // refreshes through its change event already.
      ShowPlace(hooks_.ReadPlace());
    } catch (...) {
      ShowCurrentException(this);
    }
  }
  // At least once, whether or not a field changed.
  GuardedLocationChange();
}

void Tfrm_more::FormHide() {
  if (!hooks_.WritePlace) return;
  try {
    hooks_.WritePlace(Place());
  } catch (...) {
    ShowCurrentException(this);
  }
}
