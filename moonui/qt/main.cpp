#include "moonui/qt/main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>

#include "astro/qt/tmoon.h"
#include "platform/qt/accessible.h"
#include "platform/qt/messages.h"
#include "platform/qt/placement.h"
#include "platform/qt/windowhints.h"
#include "ui_main.h"

namespace {

// The client area of the design; the menu bar comes on top.
constexpr int kClientWidth = 375;
constexpr int kClientHeight = 260;
// The tick comes this long after each whole second, as the clock window's
// does; in the program it follows the clock's beat instead (FollowBeat).
constexpr int kTickAfterSecondMs = 5;

}  // namespace

TMainForm::TMainForm(TMoonInfoHooks hooks, QWidget* parent)
    : TMainForm(std::make_unique<TMoonTicker>(std::move(hooks)), nullptr, parent) {}

TMainForm::TMainForm(TMoonTicker& ticker, QWidget* parent) : TMainForm(nullptr, &ticker, parent) {}

TMainForm::TMainForm(std::unique_ptr<TMoonTicker> own, TMoonTicker* ticker, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TMainForm>()),
      own_ticker_(std::move(own)),
      ticker_(ticker ? ticker : own_ticker_.get()) {
  ui_->setupUi(this);
  ui_->centralwidget->setFixedSize(kClientWidth, kClientHeight);

  Moon = ui_->Moon;
  Moon->SetMoonSize(TMoonSize::ms64);
  mnu_fast = ui_->mnu_fast;
  mnu_stop = ui_->mnu_stop;
  mnu_more = ui_->mnu_more;
  mnu_southern = ui_->mnu_southern;
  mnu_calendar = new QAction(tr("Lunar &calendar"), this);
  mnu_calendar->setObjectName(QStringLiteral("mnu_calendar"));
  {
    QMenu* options = ui_->mnu_options;
    const QList<QAction*> items = options->actions();
    const qsizetype more = items.indexOf(mnu_more);
    options->insertAction(more >= 0 && more + 1 < items.size() ? items[more + 1] : nullptr, mnu_calendar);
  }
  mnu_phases = new QAction(tr("&Tell me at new and full moon"), this);
  mnu_phases->setObjectName(QStringLiteral("mnu_phases"));
  mnu_phases->setCheckable(true);
  ui_->mnu_options->addAction(mnu_phases);
  connect(mnu_calendar, &QAction::triggered, this,
          Guarded(
              [this] {
                if (calendar_) calendar_();
              },
              this));
  connect(mnu_phases, &QAction::triggered, this,
          Guarded(
              [this](bool on) {
                if (tell_phases_) tell_phases_(on);
              },
              this));
  for (std::size_t i = 0; i < kMoonInfoLabelCount; ++i)
    values_[i] = findChild<QLabel*>(QString::fromLatin1(kMoonInfoLabels[i].ValueName));

  SetAccessibleTexts();

  connect(mnu_fast, &QAction::triggered, this, Guarded([this] { mnu_fastClick(); }, this));
  connect(mnu_stop, &QAction::triggered, this, Guarded([this] { mnu_stopClick(); }, this));
  connect(mnu_more, &QAction::triggered, this, Guarded([this] { mnu_moreClick(); }, this));
  connect(mnu_southern, &QAction::triggered, this, Guarded([this](bool on) { SetSouthern(on); }, this));

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  Timer->setSingleShot(true);
  Timer->setTimerType(Qt::PreciseTimer);
  connect(Timer, &QTimer::timeout, this, &TMainForm::OnTimer);

  ticker_->OnTick = [this](const TMoonInfoTick& tick) { Show(tick); };
  if (own_ticker_) {
    FormCreate();
    return;
  }
  // The tick ran before the window: what it shows now, the window shows.
  following_beat_ = true;
  mnu_fast->setChecked(ticker_->FastMode());
  mnu_stop->setText(ticker_->Running() ? tr("&Stop") : tr("&Run"));
  mnu_southern->setChecked(ticker_->Southern());
  Moon->SetSouthern(ticker_->Southern());
  if (ticker_->Drawn()) Moon->SetDate(ticker_->DrawnUniversal());
  Show(ticker_->Last());
  ShowAccessiblePicture(ticker_->Last().Percent);
}

TMainForm::~TMainForm() {
  if (!own_ticker_) ticker_->OnTick = nullptr;
}

void TMainForm::FormCreate() {
  ScheduleTick();
  // The first tick compares with a LastPercent of 0; the model then stores
  // 199, so the next tick draws in any case.
  try {
    ticker_->Create();
  } catch (...) {
    ShowCurrentException(this);
  }
}

void TMainForm::ScheduleTick() {
  // On the machine's own second, whatever instant the tick shows.
  const std::chrono::milliseconds ms{DateTimeToUnixMs(Now())};
  const auto into_second = static_cast<int>((ms - std::chrono::floor<std::chrono::seconds>(ms)).count());
  Timer->start(1000 - into_second + kTickAfterSecondMs);
}

void TMainForm::FollowBeat() {
  following_beat_ = true;
  Timer->stop();
}

void TMainForm::Beat() {
  if (following_beat_ && ticker_->Running()) TimerTimer();
}

void TMainForm::OnTimer() {
  if (!ticker_->Running() || following_beat_) return;
  // Armed first, so the ticks go on whatever this one meets.
  ScheduleTick();
  TimerTimer();
}

void TMainForm::TimerTimer() {
  // An error ends this tick only; the labels keep their texts.
  try {
    ticker_->Tick();
  } catch (...) {
    ShowCurrentException(this);
  }
}

void TMainForm::Show(const TMoonInfoTick& tick) {
  for (std::size_t i = 0; i < kMoonInfoLabelCount; ++i) {
    const QString text = QString::fromLocal8Bit(tick.Values[i].data(), qsizetype(tick.Values[i].size()));
    if (values_[i]->text() != text) values_[i]->setText(text);
  }
  if (tick.Redraw) {
    Moon->SetDate(tick.Universal);
    ShowAccessiblePicture(tick.Percent);
  }
}

void TMainForm::SetAccessibleTexts() {
  for (std::size_t i = 0; i < kMoonInfoLabelCount; ++i)
    if (auto* caption = findChild<QLabel*>(QString::fromLatin1(kMoonInfoLabels[i].CaptionName)); caption && values_[i])
      LabelValue(*caption, *values_[i]);
  SetAccessibleRole(Moon, QAccessible::Graphic);
  Moon->setAccessibleDescription(tr("The moon's phase as seen now"));
  menuBar()->setAccessibleName(tr("Moon information menu"));
  ShowAccessiblePicture(ticker_->Last().Percent);
}

void TMainForm::ShowAccessiblePicture(int percent) {
  // The picture's own phase angle: below 180 degrees the moon waxes.
  Moon->setAccessibleName(Moon->PhaseAngle() < 180 ? tr("Moon %1 % lit, waxing").arg(percent)
                                                   : tr("Moon %1 % lit, waning").arg(percent));
}

void TMainForm::mnu_fastClick() {
  ticker_->ToggleFastMode();
  mnu_fast->setChecked(ticker_->FastMode());
}

void TMainForm::mnu_stopClick() {
  ticker_->SetRunning(!ticker_->Running());
  if (ticker_->Running() && !following_beat_)
    ScheduleTick();
  else
    Timer->stop();
  mnu_stop->setText(ticker_->Running() ? tr("&Stop") : tr("&Run"));
}

void TMainForm::mnu_moreClick() {
  if (more_data_) more_data_();
}

void TMainForm::SetMoreDataHandler(std::function<void()> handler) { more_data_ = std::move(handler); }

void TMainForm::SetCalendarHandler(std::function<void()> handler) { calendar_ = std::move(handler); }

bool TMainForm::TellPhases() const { return mnu_phases->isChecked(); }

void TMainForm::SetTellPhases(bool on) { mnu_phases->setChecked(on); }

void TMainForm::SetTellPhasesHandler(std::function<void(bool)> handler) { tell_phases_ = std::move(handler); }

bool TMainForm::Southern() const { return ticker_->Southern(); }

void TMainForm::SetSouthern(bool southern) {
  mnu_southern->setChecked(southern);
  Moon->SetSouthern(southern);
  ticker_->SetSouthern(southern);
}

void TMainForm::ShowInFront(const QWidget* beside) {
  if (!fitted_) beside_ = beside;
  BringToFront(this);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Only hidden: the timer goes on and keeps the icon current. Fast Mode and
  // Stop are for watching this window: closed, the tray shows the real moon
  // of now again, not a simulated one or one stopped for months.
  event->ignore();
  if (ticker_->FastMode()) mnu_fastClick();
  if (!ticker_->Running()) mnu_stopClick();
  hide();
}

void TMainForm::FitToFace() {
  // The design's face, else a sans face of its width that Linux desktops
  // carry; the longest values (the sun's distance) need the narrow metrics.
  QFont small = font();
  small.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                     QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans Condensed"),
                     QStringLiteral("sans-serif")});
  small.setStyleHint(QFont::SansSerif);
  small.setPixelSize(11);
  setFont(small);
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (MoveBeside(*this, beside_)) return;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TMainForm::showEvent(QShowEvent* event) {
  // Before the window is mapped: its face, its height under the menu bar
  // and its place beside the window it was opened from, or in the middle
  // of the screen.
  if (!fitted_) {
    fitted_ = true;
    FitToFace();
  }
  QMainWindow::showEvent(event);
  // Like the clock window: the tray icon stands for the program.
  SetSkipTaskbar(this, QSystemTrayIcon::isSystemTrayAvailable());
}
