#include "app/qt/timemain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/qt/Unit2.h"
#include "app/qt/Unit5.h"
#include "app/qt/alarmbinding.h"
#include "app/qt/alarmsounds.h"
#include "app/qt/mainmenu.h"
#include "app/qt/menustyle.h"
#include "app/qt/pictures.h"
#include "app/qt/windowmode.h"
#include "app/traytooltip.h"
#include "moonui/qt/More.h"
#include "moonui/qt/lunarcalendar.h"
#include "moonui/qt/main.h"
#include "moonui/qt/moonticker.h"
#include "platform/autostart.h"
#include "platform/clockright.h"
#include "platform/qt/maskedit.h"
#include "platform/qt/messages.h"
#include "platform/qt/notification.h"
#include "platform/qt/placement.h"
#include "platform/timezone.h"
#include "timekeeping/clockcheck.h"
#include "timekeeping/history.h"
#include "timekeeping/qt/Unit4.h"
#include "timekeeping/qt/offsetlabel.h"
#include "timekeeping/qt/timekeeping.h"
#include "ui_timemain.h"

namespace {

constexpr const char* kDeleteQuestion =
    QT_TRANSLATE_NOOP("TForm1", "Do you really want to delete selected server from list?");

QString Local(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// The masked boxes' refusal in the program's standard error box.
void ShowRefusal(QWidget* box, const QString& message) {
  Messages().Show(box, TMessageKind::Error, StandardErrorText(message));
}

}  // namespace

// A slow server holds the thread for up to the time-out: the busy cursor
// says so while a fetch waits, and goes before any box about its outcome.
class TForm1::TBusySource final : public TTimeSource {
public:
  TBusySource(TTimeSource& source, const TForm1& form) : source_(source), form_(form) {}
  TTimeReading Fetch(const std::string& host, TSystemClock& clock) override {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // The thread blocks next: let the window system see the cursor first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // That may have taken a signal to end: no fetch after the close.
    if (form_.Closed()) throw Exception("The program is closing");
    return source_.Fetch(host, clock);
  }

private:
  TTimeSource& source_;
  const TForm1& form_;
};

TForm1::TForm1(TServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TForm1>()),
      services_(std::move(services)) {
  if (!services_.RunAtStartup) services_.RunAtStartup = [](bool on) { SetRunAtStartup(on); };
  if (!services_.OpenUrl) services_.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  if (!services_.TrayAvailable) services_.TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  if (!services_.Quit) services_.Quit = [] { QCoreApplication::quit(); };

  ui_->setupUi(this);
  ui_->Edit1->ShowEntries(&server_list_.Items);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  // The panels were laid out for captions drawn on the frame line; with the
  // caption above the frame the offset label would spill over the border.
  setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"));
  setFixedSize(242, 98);
  // Drawn once for the window and the tray.
  const QIcon program_icon = ProgramIcon();
  setWindowIcon(program_icon);

  busy_source_ = std::make_unique<TBusySource>(*services_.TimeSource, *this);
  getset_ = std::make_unique<TGetSet>(*busy_source_, *services_.Clock, static_cast<TGetSetView&>(*this));
  getset_->SetBuildDate(services_.BuildDate);
  getset_->SetRecorder([path = services_.Paths.Directory + kHistoryFileName](THistoryRecord record) {
    RecordInHistory(path, std::move(record));
  });
  TTimekeeping::TServices timekeeping;
  timekeeping.Clock = services_.Clock;
  timekeeping.Source = services_.TimeSource;
  timekeeping.BuildDate = services_.BuildDate;
  timekeeping.HistoryPath = services_.Paths.Directory + kHistoryFileName;
  timekeeping.ServerItems = [this] { return server_list_.Items; };
  timekeeping.Selected = [this] { return server_list_.Text(); };
  timekeeping.SetTime = [this](std::int64_t offset_ms, const std::string& what) {
    return getset_->SetByOffset(offset_ms, what);
  };
  timekeeping.Choice = [this] {
    const TSettings& v = setting_values_;
    return TClockCheckChoice{v.CheckEvery, v.KeepClockSet, v.CheckByComparing};
  };
  timekeeping.SetCompare = [this](bool on) { setting_values_.CheckByComparing = on; };
  timekeeping.CheckClock = services_.CheckClock;
  timekeeping.CheckTimer = services_.CheckTimer;
  timekeeping.SystemKeepsClock = services_.SystemKeepsClock;
  timekeeping.Notify = [this](const QString& text) {
    Taskbar1->showMessage(QString::fromLatin1(kApplicationTitle), text, QSystemTrayIcon::Warning);
  };
  timekeeping.TooltipChanged = [this] { ShowTrayTooltip(); };
  timekeeping_ = std::make_unique<TTimekeeping>(std::move(timekeeping), this);
  if (!services_.AlarmNotice) {
    notice_ = std::make_unique<TDesktopNotification>(QString::fromLatin1(kApplicationTitle));
    services_.AlarmNotice = [this](const QString& ringing_time) {
      if (ringing_time.isEmpty())
        notice_->Close();
      else
        notice_->Show(QCoreApplication::translate("Alarm", TAlarm::kRingingMessage), ringing_time);
    };
  }
  if (!services_.PhaseNotice) {
    // Through the alarm's path, as a notice of its own that the alarm's
    // does not replace.
    phase_notice_ = std::make_unique<TDesktopNotification>(QString::fromLatin1(kApplicationTitle));
    services_.PhaseNotice = [this](const QString& text) { phase_notice_->Show(text, QString()); };
  }
  window_mode_ = std::make_unique<TWindowMode>(
      *this, TWindowMode::THooks{[this] { return D1->isChecked(); }, [this] { return services_.TrayAvailable(); },
                                 [this]() -> QWidget* {
                                   CreateClockWindow();
                                   return form5_.get();
                                 }});

  connect(ui_->Button1, &QPushButton::clicked, this, Guarded([this](bool) { Button1Click(); }, this));
  connect(ui_->Button2, &QPushButton::clicked, this, Guarded([this](bool) { Button2Click(); }, this));
  connect(ui_->Edit1, &QComboBox::currentIndexChanged, this, Guarded([this](int index) { Edit1Change(index); }, this));

  ui_->GroupBox7->hide();
  ui_->Edit2->setErrorPresenter(ShowRefusal);
  ui_->Edit3->setErrorPresenter(ShowRefusal);
  connect(ui_->IEButton1, &QPushButton::clicked, this, Guarded([this](bool) { Button3Click(); }, this));

  CreateMenu();
  SetAccessibleTexts();
  // A right click and the Menu key open the program's menu on every
  // control, the alarm boxes' own edit menu included; Shift+F10 too.
  for (QWidget* control : findChildren<QWidget*>()) control->setContextMenuPolicy(Qt::NoContextMenu);
  // The Menu key as a shortcut too: the X11 platform of this toolkit sends
  // no context-menu request for it.
  auto* menu_key = new QShortcut(this);
  menu_key->setKeys({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
  menu_key->setObjectName(QStringLiteral("MenuKey"));
  connect(menu_key, &QShortcut::activated, this, Guarded([this] { PopupMenuFromKeyboard(); }, this));

  if (services_.Sounds) {
    sounds_ = services_.Sounds;
  } else {
    own_sounds_ = std::make_unique<TAlarmSoundPlayer>();
    sounds_ = own_sounds_.get();
  }
  // The boxes' texts go to the alarm, the alarm's state to Timer3, s1 and
  // s2. Home takes the clock window's texts, Enter confirms.
  TAlarmBindingHooks alarm_hooks;
  // Without the clock window, what it would show.
  alarm_hooks.ClockDateText = [this] {
    return form5_ ? form5_->DateText() : TForm5::DateTextAt(services_.Clock->Now());
  };
  alarm_hooks.ClockTimeText = [this] {
    return form5_ ? form5_->TimeText() : TForm5::TimeTextAt(services_.Clock->Now());
  };
  alarm_hooks.Confirm = Guarded([this] { Button3Click(); }, this);
  alarm_binding_ = std::make_unique<TAlarmBinding>(alarm_, TAlarmControls{ui_->Edit2, ui_->Edit3, Timer3, s1, s2},
                                                   std::move(alarm_hooks));
  // Switched off, a ringing alarm stops at once, not at the next beat.
  connect(Timer3, &QAction::triggered, this, Guarded([this] { FollowRinging(); }, this));

  heartbeat_ = new QTimer(this);
  heartbeat_->setObjectName(QStringLiteral("Heartbeat"));
  heartbeat_->setSingleShot(true);
  heartbeat_->setTimerType(Qt::PreciseTimer);
  connect(heartbeat_, &QTimer::timeout, this, Guarded([this] {
            const TDateTime now = services_.Clock->Now();
            // Armed first, so the heartbeat goes on whatever the beat meets.
            ScheduleHeartbeat();
            Heartbeat(now);
          }));

  Taskbar1 = new QSystemTrayIcon(program_icon, this);
  Taskbar1->setObjectName(QStringLiteral("Taskbar1"));
  Taskbar1->setToolTip(QString());
  Taskbar1->setContextMenu(PopupMenu1);
  connect(Taskbar1, &QSystemTrayIcon::activated, this,
          Guarded(
              [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) Taskbar1Click();
              },
              this));
}

TForm1::~TForm1() {
  // The box outlives the list it shows.
  {
    const QSignalBlocker quiet(ui_->Edit1);
    ui_->Edit1->ShowEntries(nullptr);
  }
  own_dialog_.reset();
  main_form_.reset();
  moon_.reset();
  window_mode_->SetClockWindow(nullptr);
  form5_.reset();
  alarm_binding_.reset();
}

// The menu from its table, in its order.
void TForm1::CreateMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  menu_style_ = new TMenuItemStyle;
  menu_style_->setParent(PopupMenu1);
  PopupMenu1->setStyle(menu_style_);
  connect(PopupMenu1, &QMenu::aboutToShow, this, Guarded([this] { PopupMenu1Popup(); }, this));

  BuildMainMenu(*this, *PopupMenu1, menu_style_);
  // The pictures once the loop runs: no menu opens before, and the first
  // window does not wait for them.
  QTimer::singleShot(0, this, Guarded([this] { ShowMenuPictures(); }, this));
}

void TForm1::ShowMenuPictures() {
  if (!ImageList1.isEmpty()) return;
  ImageList1 = MenuPictures();
  ShowMainMenuPictures(*this, ImageList1);
}

void TForm1::SetAccessibleTexts() {
  ui_->GroupBox1->setAccessibleName(tr("Host name"));
  ui_->Edit1->setAccessibleName(tr("Host name"));
  ui_->Edit1->setAccessibleDescription(tr("The time server that Get Time asks"));
  ui_->GroupBox3->setAccessibleName(tr("Server Time-Offset"));
  ui_->Button1->setAccessibleDescription(tr("Asks the server for its time and shows how far this PC's clock is off"));
  ui_->Button2->setAccessibleDescription(tr("Sets this PC's clock by the offset shown"));
  ui_->GroupBox7->setAccessibleName(tr("Set alarm clock"));
  // The captions name the boxes; the tooltips give the examples.
  ui_->Label1->setBuddy(ui_->Edit2);
  ui_->Label8->setBuddy(ui_->Edit3);
  ui_->Edit2->setAccessibleName(tr("Alarm date"));
  ui_->Edit3->setAccessibleName(tr("Alarm time"));
  ui_->IEButton1->setAccessibleDescription(tr("Confirms the alarm's date and time"));
  PopupMenu1->setAccessibleName(tr("Orvale menu"));
  ShowAccessibleOffset();
}

void TForm1::ShowAccessibleOffset() {
  QLabel* label = ui_->Label2;
  QString text;
  if (getset_->TimeText().empty()) {
    text = tr("No server time yet");
  } else {
    // " (3)" read as "3": seconds, whole or to the millisecond.
    const QString offset = Local(getset_->OffsetText()).remove(QLatin1Char('(')).remove(QLatin1Char(')')).trimmed();
    const QString time = Local(getset_->TimeText());
    text = offset == QLatin1String("1") || offset == QLatin1String("-1")
               ? tr("Server time %1, offset %2 second").arg(time, offset)
               : tr("Server time %1, offset %2 seconds").arg(time, offset);
  }
  if (label->accessibleName() != text) label->setAccessibleName(text);
}

void TForm1::SetServerDialog(TForm4* dialog) {
  dialog_ = dialog;
  dialog_->SetAddHandler([this](const QString& name, const QString& host) { AddServerFromDialog(name, host); });
}

TForm4* TForm1::ServerDialog() {
  if (!dialog_) {
    own_dialog_ = std::make_unique<TForm4>(this);
    SetServerDialog(own_dialog_.get());
  }
  return dialog_;
}

// Start-up ------------------------------------------------------------------

void TForm1::FormCreate() {
  TServerListLoad list = ReadServerList(services_.Paths.ServerListFile);
  ++updating_list_;
  ui_->Edit1->ChangeEntries([&] {
    server_list_.Items = std::move(list.Entries);
    server_list_.ItemIndex = -1;
  });
  --updating_list_;
  // Kept to tell at the close whether the list changed.
  server_list_load_ = std::move(list);
  ShowSelectedServer();

  Settings = std::make_unique<TIniFile>(services_.Paths.SettingsFile);
  // What cannot be read keeps its design value.
  ReadMainWindowSettings(*Settings, setting_values_);
  // A value the menu has no item for checks nothing, and says so.
  if (!CheckPeriod(setting_values_.CheckEvery)) setting_values_.CheckEvery = static_cast<int>(TCheckEvery::Off);
  ShowSettings();

  if (Save1->isChecked()) {
    server_list_.SelectIndex(setting_values_.SelectedServer);
    ShowSelectedServer();
  }
  // Unattended: a large step is left for the user to confirm.
  if (Gettimeonstartup1->isChecked()) getset_->GetAndSet(server_list_.Text(), TGetSetMode::Unattended);
  timekeeping_->ApplyClockCheck(true);
}

void TForm1::CheckClockChange() {
  for (const TMenuRow& row : MainMenuRows())
    if (row.Choice && (this->*row.Action)->isChecked()) setting_values_.*row.Choice = row.ChoiceValue;
  setting_values_.KeepClockSet = Keepclockset1->isChecked();
  timekeeping_->ApplyClockCheck(false);
}

void TForm1::ShowSettings() {
  move(setting_values_.FormLeft, setting_values_.FormTop);
  const TSettings design;
  KeepOnScreen(this, QPoint(design.FormLeft, design.FormTop));
  // Each check item takes its stored value, so both sounds or neither may
  // come out checked. The alarm's three go to the alarm, whose binding
  // keeps their marks.
  for (const TMenuRow& row : MainMenuRows()) {
    if (row.Setting) (this->*row.Action)->setChecked(setting_values_.*row.Setting);
    if (row.Choice) (this->*row.Action)->setChecked(setting_values_.*row.Choice == row.ChoiceValue);
  }
  alarm_.SetArmed(setting_values_.AlarmOn);
  alarm_.SetSounds(setting_values_.SoundPcSpeaker, setting_values_.SoundWave);
  // Through the boxes' masks: what they cannot take stays blank.
  ui_->Edit2->setMaskedText(QString::fromStdString(setting_values_.AlarmDate));
  ui_->Edit3->setMaskedText(QString::fromStdString(setting_values_.AlarmTime));
}

void TForm1::TakeSettings() {
  setting_values_.FormLeft = pos().x();
  setting_values_.FormTop = pos().y();
  setting_values_.SelectedServer = server_list_.HasSelection() ? server_list_.ItemIndex : -1;
  setting_values_.AlarmDate = ui_->Edit2->maskedText().toStdString();
  setting_values_.AlarmTime = ui_->Edit3->maskedText().toStdString();
  // The alarm binding keeps the alarm's marks as the alarm stands.
  for (const TMenuRow& row : MainMenuRows()) {
    if (row.Setting) setting_values_.*row.Setting = (this->*row.Action)->isChecked();
    if (row.Choice && (this->*row.Action)->isChecked()) setting_values_.*row.Choice = row.ChoiceValue;
  }
  // Where the clock window is, shown or not; as read while it does not
  // exist.
  if (form5_) {
    setting_values_.ClockTop = form5_->Top();
    setting_values_.ClockLeft = form5_->Left();
  } else if (!clock_read_) {
    ReadClockWindowSettings(*Settings, setting_values_);
  }
  // View Phases is kept in the values as the menu item switches it.
  if (moon_)
    setting_values_.Southern = moon_->Southern();
  else
    ReadMoonWindowSettings(*Settings, setting_values_);
  if (calendar_) {
    setting_values_.CalendarLeft = calendar_->pos().x();
    setting_values_.CalendarTop = calendar_->pos().y();
  } else {
    ReadCalendarWindowSettings(*Settings, setting_values_);
  }
}

void TForm1::ShowTrayIcon() {
  Taskbar1->show();
  // Where notices are the tray icon's own messages (Windows), this icon's.
  SetNotificationTrayIcon(Taskbar1);
}

void TForm1::StartMoonTick() {
  if (moon_) return;
  TMoonInfoHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  hooks.IconChanged = [this](const QIcon& icon) { Taskbar1->setIcon(icon); };
  hooks.TooltipChanged = [this](const QString& text) {
    moon_tooltip_ = text.toStdString();
    ShowTrayTooltip();
  };
  moon_ = std::make_unique<TMoonTicker>(std::move(hooks));
  if (Settings) ReadMoonWindowSettings(*Settings, setting_values_);
  moon_->SetSouthern(setting_values_.Southern);
  phase_reminder_.SetOn(setting_values_.TellPhases, UniversalNow());
  try {
    moon_->Create();
  } catch (...) {
    ShowCurrentException(this);
  }
}

void TForm1::StartClock() {
  // Form5 Top, then Form5 Left, the design place being the default.
  if (Settings && !clock_read_) ReadClockWindowSettings(*Settings, setting_values_);
  clock_read_ = true;
  ApplyDisplayMode();
  if (Minimizetotry1->isChecked()) MinimizeApplication();
  // Once more when the loop runs.
  QTimer::singleShot(0, this, Guarded([this] { ApplyDisplayMode(); }, this));
  ScheduleHeartbeat();
}

void TForm1::ScheduleHeartbeat() {
  // This long after each whole second, so the clock changes with the second
  // itself and an early wake-up cannot show the old one.
  constexpr int kAfterSecondMs = 5;
  const std::chrono::milliseconds ms{DateTimeToUnixMs(services_.Clock->Now())};
  const auto into_second = static_cast<int>((ms - std::chrono::floor<std::chrono::seconds>(ms)).count());
  heartbeat_->start(1000 - into_second + kAfterSecondMs);
}

void TForm1::Heartbeat(TDateTime now) {
  // The moon's tick comes in any case, whatever the clock's part meets.
  const auto moon = qScopeGuard([this] {
    if (!moon_) return;
    if (main_form_) {
      main_form_->Beat();
      return;
    }
    try {
      moon_->Beat();
    } catch (...) {
      ShowCurrentException(this);
    }
  });
  MoreDataStayOnTopDuty();
  ServerListTooltipDuty();
  timekeeping_->Beat();
  PhaseReminderDuty();
  alarm_.Check(now);
  FollowRinging();
  // The bell shows before the alarm sounds.
  if (form5_) form5_->refresh(now);
  alarm_.Sound(*sounds_);
}

void TForm1::CreateClockWindow() {
  if (form5_) return;
  TClockHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  hooks.ToggleAlarm = [this] { Timer3->trigger(); };
  // Complete by now: its shortcuts, submenus included, work in the clock
  // window too.
  hooks.PopupMenu = PopupMenu1;
  hooks.Close = Guarded([this] { CLOSE1->trigger(); }, this);
  form5_ = std::make_unique<TForm5>(alarm_, std::move(hooks));
  if (Settings && !clock_read_) ReadClockWindowSettings(*Settings, setting_values_);
  clock_read_ = true;
  const QPoint place = ReachablePlace(QPoint(setting_values_.ClockLeft, setting_values_.ClockTop),
                                      QPoint(TForm5::kDesignLeft, TForm5::kDesignTop), form5_->size());
  window_mode_->SetClockWindow(form5_.get());
  form5_->FormCreate(place.y(), place.x());
}

void TForm1::CreateMoonInformationWindow() {
  if (main_form_) return;
  StartMoonTick();
  main_form_ = std::make_unique<TMainForm>(*moon_);
  main_form_->SetCalendarHandler([this] { LunarCalendar1Click(); });
  main_form_->SetTellPhases(setting_values_.TellPhases);
  main_form_->SetTellPhasesHandler([this](bool on) {
    setting_values_.TellPhases = on;
    phase_reminder_.SetOn(on, UniversalNow());
  });
  ConnectMoreData();
}

void TForm1::CreateAboutWindow() {
  if (form2_) return;
  TForm2::TServices about;
  about.OpenUrl = services_.OpenUrl;
  form2_ = std::make_unique<TForm2>(std::move(about), this);
}

void TForm1::CreateMoreDataWindow() {
  if (frm_more_) return;
  TMoreDataHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  // The place lives in the settings store while it is open; without it the
  // fields keep what they hold.
  hooks.ReadPlace = [this] { return Settings ? ReadLocationSettings(*Settings) : frm_more_->Place(); };
  hooks.WritePlace = [this](const TMoreDataPlace& place) {
    if (Settings) WriteLocationSettings(*Settings, place);
  };
  hooks.SkipTaskbar = [this] { return services_.TrayAvailable(); };
  frm_more_ = std::make_unique<Tfrm_more>(std::move(hooks));
  MoreDataStayOnTopDuty();
}

void TForm1::CreateCalendarWindow() {
  if (calendar_) return;
  TCalendarHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  // One place for both windows: what the More Data window holds while it is
  // open, else the settings' Location keys.
  hooks.ReadPlace = [this] {
    if (frm_more_ && frm_more_->isVisible()) return frm_more_->Place();
    return Settings ? ReadLocationSettings(*Settings) : TMoreDataPlace{};
  };
  hooks.PlaceSaved = [this] { return (frm_more_ && frm_more_->isVisible()) || (Settings && LocationSaved(*Settings)); };
  hooks.WritePlace = [this](const TMoreDataPlace& place) {
    if (Settings) WriteLocationSettings(*Settings, place);
  };
  hooks.Southern = [this] { return moon_ ? moon_->Southern() : setting_values_.Southern; };
  hooks.SkipTaskbar = [this] { return services_.TrayAvailable(); };
  calendar_ = std::make_unique<TLunarCalendarForm>(std::move(hooks));
  calendar_->resize(calendar_->sizeHint());
  if (Settings) ReadCalendarWindowSettings(*Settings, setting_values_);
  if (setting_values_.CalendarLeft >= 0 && setting_values_.CalendarTop >= 0)
    calendar_->move(ReachablePlace(QPoint(setting_values_.CalendarLeft, setting_values_.CalendarTop), QPoint(0, 0),
                                   calendar_->size()));
}

void TForm1::LunarCalendar1Click() {
  CreateCalendarWindow();
  calendar_->ShowWindow();
}

TDateTime TForm1::UniversalNow() const {
  // The PC's own time, whatever instant the moon window shows in fast mode.
  return services_.Clock->Now() + GetTimeZoneInformation().Bias / 1440.0;
}

void TForm1::PhaseReminderDuty() {
  if (!phase_reminder_.On()) return;
  const TDateTime universal = UniversalNow();
  if (universal < phase_reminder_.Next().Universal) return;
  if (const auto due = phase_reminder_.Tick(universal, SystemCalendarZone()))
    services_.PhaseNotice(QString::fromStdString(PhaseNoticeText(*due)));
}

void TForm1::ConnectMoreData() {
  // "&More Data" of the Moon information window.
  main_form_->SetMoreDataHandler([this] {
    CreateMoreDataWindow();
    frm_more_->ShowWindow(main_form_.get());
  });
}

void TForm1::MoreDataStayOnTopDuty() {
  if (frm_more_) frm_more_->SetKTop(a1->isChecked());
}

void TForm1::About1Click() {
  CreateAboutWindow();
  form2_->ShowModal();
}

// Close ---------------------------------------------------------------------

void TForm1::FormCloseQuery(bool interactive) {
  if (closed_) return;
  closed_ = true;
  // The end is asked for however the saving and its report go.
  const auto quit = qScopeGuard([this] { services_.Quit(); });
  const QStringList failures = SaveAtClose();
  save_failed_ = !failures.isEmpty();
  ReportCloseFailures(failures, interactive);
}

QStringList TForm1::SaveAtClose() {
  QStringList failures;
  // A place of another user's, or one others may change: nothing is tried
  // there, and the box says why once.
  if (!services_.Paths.Refused.empty()) {
    Settings.reset();
    return {QString::fromStdString(RefusedPlaceMessage(services_.Paths))};
  }
  // One failed save does not lose the other.
  try {
    SaveServerList(services_.Paths.ServerListFile, server_list_.Items, server_list_load_);
  } catch (const std::exception& error) {
    failures << QString::fromUtf8(error.what());
  }
  if (Settings) {
    TakeSettings();
    try {
      WriteSettings(*Settings, setting_values_);
      // The More Data window writes its place when it hides; one still
      // open at the end would lose what was typed into it.
      if (frm_more_ && frm_more_->isVisible()) WriteLocationSettings(*Settings, frm_more_->Place());
    } catch (const std::exception& error) {
      failures << QString::fromUtf8(error.what());
    }
    Settings.reset();
  }
  return failures;
}

void TForm1::ReportCloseFailures(const QStringList& failures, bool interactive) {
  for (const QString& failure : failures) std::cerr << "orvale: " << StandardErrorText(failure).toStdString() << '\n';
  if (!interactive) return;
  for (const QString& failure : failures) Messages().Show(this, TMessageKind::Error, StandardErrorText(failure));
}

void TForm1::CloseWithoutQuestions() {
  quiet_close_ = true;
  close();
  // A close that the window did not see (it was never shown) still saves.
  FormCloseQuery(false);
}

void TForm1::closeEvent(QCloseEvent* event) {
  try {
    FormCloseQuery(!quiet_close_);
  } catch (...) {
    ShowCurrentException(this);
  }
  event->accept();
}

// Display mode and tray -----------------------------------------------------

void TForm1::ApplyDisplayMode() { window_mode_->ApplyDisplayMode(); }

void TForm1::MinimizeApplication() { window_mode_->MinimizeApplication(); }

void TForm1::RestoreApplication() { window_mode_->RestoreApplication(); }

bool TForm1::ApplicationMinimized() const { return window_mode_->Minimized(); }

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The form's own set-up (fonts, style) sends changes before the
  // controller exists.
  if (window_mode_) window_mode_->MainWindowChanged(event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (window_mode_) window_mode_->MainWindowShown();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  PopupMenu1->popup(event->globalPos());
  event->accept();
}

void TForm1::PopupMenuFromKeyboard() {
  const QWidget* at = focusWidget() ? focusWidget() : this;
  PopupMenu1->popup(at->mapToGlobal(at->rect().center()));
}

// Get and set time ----------------------------------------------------------

void TForm1::Button1Click() { getset_->Get(server_list_.Text()); }

void TForm1::Button2Click() { getset_->Set(); }

void TForm1::GetSetTime1Click() { getset_->GetAndSet(server_list_.Text()); }

void TForm1::Edit1Change(int index) {
  ServerListTooltipDuty();
  if (updating_list_) return;
  server_list_.ItemIndex = index;
  // Clears the display, which reaches the label through OffsetDisplayChanged.
  getset_->SelectionChanged();
}

void TForm1::ShowInformation(const std::string& text) { Messages().Show(this, TMessageKind::Information, Local(text)); }

void TForm1::ShowWarning(const std::string& text) { Messages().Show(this, TMessageKind::Warning, Local(text)); }

void TForm1::Beep() { QApplication::beep(); }

void TForm1::ShowClockRefusal(const std::string& text, const std::string& refusal) {
#ifdef _WIN32
  if (refusal == kClockNeedsElevation) {
    OfferSetAsAdministrator(text);
    return;
  }
#endif
  (void)refusal;
  ShowWarning(text);
}

void TForm1::ShowHeldOffset(const std::string& text) {
  // Once the start-up is through (the clock window or the tray may have
  // taken over by then), the main window comes forward with the offset in
  // its host panel, and the warning says why the clock was not set.
  QTimer::singleShot(0, this, Guarded([this, message = Local(text)] {
                       if (window_mode_->OutOfSight()) RestoreApplication();
                       show();
                       raise();
                       activateWindow();
                       Messages().Show(this, TMessageKind::Warning, message);
                     }));
}

void TForm1::OffsetDisplayChanged() {
  ShowTimeAndOffset(*ui_->Label2, Local(getset_->TimeText()), Local(getset_->OffsetText()));
  ShowAccessibleOffset();
  ui_->Button2->setEnabled(getset_->SetEnabled());
  SetTime1->setEnabled(getset_->SetEnabled());
}

// Server list ----------------------------------------------------------------

void TForm1::ShowSelectedServer() {
  ++updating_list_;
  ui_->Edit1->setCurrentIndex(server_list_.HasSelection() ? server_list_.ItemIndex : -1);
  ServerListTooltipDuty();
  --updating_list_;
}

void TForm1::Addservertothelis1Click() {
  ServerEditMode = false;
  ServerDialog()->ShowModal();
}

void TForm1::Editselectedhost1Click() {
  ServerEditMode = true;
  std::string name, host;
  ParseServerItem(server_list_.Text(), name, host);
  ServerDialog()->ShowModal(QString::fromStdString(name), QString::fromStdString(host));
}

void TForm1::AddServerFromDialog(const QString& name, const QString& host) {
  // The box reads the list where it is kept: a long list is not rebuilt.
  ++updating_list_;
  ui_->Edit1->ChangeEntries([&] { server_list_.AddServer(name.toStdString(), host.toStdString(), ServerEditMode); });
  --updating_list_;
  ShowSelectedServer();
}

void TForm1::Deleteserverfromlist1Click() {
  if (!Messages().Ask(this, tr(kDeleteQuestion))) return;
  ++updating_list_;
  ui_->Edit1->ChangeEntries([this] { server_list_.DeleteSelected(); });
  --updating_list_;
  ShowSelectedServer();
}

void TForm1::PopupMenu1Popup() {
  ShowMenuPictures();
  const bool selected = server_list_.HasSelection();
  Deleteserverfromlist1->setEnabled(selected);
  Editselectedhost1->setEnabled(selected);
}

// Other commands -------------------------------------------------------------

void TForm1::R1Click() {
  // The mark keeps its new state even when the entry cannot be written.
  services_.RunAtStartup(R1->isChecked());
}

void TForm1::Help1Click() {
  // A missing help file is not reported.
  services_.OpenUrl(QUrl::fromLocalFile(QString::fromStdString(services_.HelpFile)));
}

void TForm1::CLOSE1Click() { close(); }

void TForm1::Taskbar1Click() { RestoreApplication(); }

void TForm1::MOONinformation1Click() {
  // Not modal; in front even when it was shown already.
  CreateMoonInformationWindow();
  main_form_->ShowInFront();
}

void TForm1::Compareservers1Click() { timekeeping_->ShowCompare(); }

void TForm1::Clockhistory1Click() { timekeeping_->ShowHistory(); }

TBackgroundCheck* TForm1::BackgroundCheck() const { return timekeeping_->BackgroundCheck(); }

void TForm1::D1Click() {
  // The mark has toggled already. The window of the new mode comes to the
  // front, so that its shortcuts (Alt+C again) work at once.
  RestoreApplication();
}

// Alarm clock ----------------------------------------------------------------

void TForm1::ShowAlarmPanel(bool show) {
  // The panels share one place; the one behind cannot take the focus.
  ui_->GroupBox1->setVisible(!show);
  ui_->GroupBox7->setVisible(show);
  if (show) {
    ui_->GroupBox7->raise();
    // Typing starts at the date's first position.
    if (!ui_->GroupBox7->isAncestorOf(focusWidget())) {
      ui_->Edit2->setFocus();
      ui_->Edit2->selectAll();
    }
  } else {
    ui_->GroupBox1->raise();
  }
}

void TForm1::Timer1Click() {
  // Also in clock mode, where the main window then stands beside the clock
  // window until the panel is confirmed.
  if (window_mode_->OutOfSight()) RestoreApplication();
  show();
  ShowAlarmPanel(true);
  raise();
  activateWindow();
}

void TForm1::Button3Click() {
  // The texts as they stand decide; confirming arms nothing.
  if (const char* warning = alarm_.ConfirmWarning()) {
    Messages().Show(this, TMessageKind::Warning, QCoreApplication::translate("Alarm", warning));
    return;
  }
  ApplyDisplayMode();
  ShowAlarmPanel(false);
}

void TForm1::ShowTrayTooltip() {
  const QString text = QString::fromStdString(TrayTooltip(alarm_, moon_tooltip_, timekeeping_->TooltipLine()));
  if (Taskbar1->toolTip() != text) Taskbar1->setToolTip(text);
}

void TForm1::ServerListTooltipDuty() {
  const QString text = ui_->Edit1->currentText();
  if (ui_->Edit1->toolTip() != text) ui_->Edit1->setToolTip(text);
}

void TForm1::FollowRinging() {
  const bool ringing = alarm_.AlarmRinging();
  if (ringing == told_ringing_) return;
  told_ringing_ = ringing;
  services_.AlarmNotice(ringing ? QString::fromStdString(alarm_.RingingTime()) : QString());
  ShowTrayTooltip();
}
