#include "app/qt/timemain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "app/qt/Unit5.h"
#include "app/qt/alarmbinding.h"
#include "app/qt/alarmsounds.h"
#include "app/qt/mainmenu.h"
#include "app/qt/menustyle.h"
#include "app/qt/pictures.h"
#include "app/qt/program.h"
#include "app/qt/windowmode.h"
#include "platform/clockright.h"
#include "platform/qt/accessible.h"
#include "platform/qt/keyboard.h"
#include "platform/qt/maskedit.h"
#include "platform/qt/messages.h"
#include "platform/qt/placement.h"
#include "platform/qt/windowhints.h"
#include "platform/texts.h"
#include "timekeeping/clockcheck.h"
#include "timekeeping/history.h"
#include "timekeeping/qt/Unit4.h"
#include "timekeeping/qt/backgroundget.h"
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

TForm1::TForm1(TServices services, TProgram& program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(std::make_unique<Ui::TForm1>()),
      services_(std::move(services)),
      program_(program) {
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

  getset_ = std::make_unique<TGetSet>(*services_.TimeSource, *services_.Clock, static_cast<TGetSetView&>(*this));
  getset_->SetBuildDate(services_.BuildDate);
  getset_->SetRecorder([path = services_.Paths.Directory + kHistoryFileName](THistoryRecord record) {
    RecordInHistory(path, std::move(record));
  });
  background_get_ = std::make_unique<TBackgroundGet>(*getset_);
  // While a server is asked, Escape lets it go.
  cancel_get_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  cancel_get_->setEnabled(false);
  connect(cancel_get_, &QShortcut::activated, this, Guarded([this] { CancelGet(); }, this));
  clock_steps_ = services_.Clock->OnStep([this](std::int64_t) { getset_->ClockStepped(); });
  window_mode_ = std::make_unique<TWindowMode>(
      *this, TWindowMode::THooks{[this] { return D1->isChecked(); }, [this] { return services_.TrayAvailable(); },
                                 [this]() -> QWidget* {
                                   program_.CreateClockWindow();
                                   return program_.Form5();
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
  OpenMenuOnMenuKeys(*this, Guarded([this] { PopupMenuFromKeyboard(); }, this));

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
    return program_.Form5() ? program_.Form5()->DateText() : TForm5::DateTextAt(services_.Clock->Now());
  };
  alarm_hooks.ClockTimeText = [this] {
    return program_.Form5() ? program_.Form5()->TimeText() : TForm5::TimeTextAt(services_.Clock->Now());
  };
  alarm_hooks.Confirm = Guarded([this] { Button3Click(); }, this);
  alarm_binding_ = std::make_unique<TAlarmBinding>(alarm_, TAlarmControls{ui_->Edit2, ui_->Edit3, Timer3, s1, s2},
                                                   std::move(alarm_hooks));
  // Switched off, a ringing alarm stops at once, not at the next beat.
  connect(Timer3, &QAction::triggered, this, Guarded([this] { FollowRinging(); }, this));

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
  SetAccessibleRole(this, QAccessible::Window);
  NameComboBox(*ui_->Edit1, tr("Host name"));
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
    // Whole seconds are counted, in the language's form for the count;
    // a measured offset has its decimals.
    bool whole = false;
    const long long seconds = offset.toLongLong(&whole);
    text = whole ? QString::fromStdString(TranslatedN("TForm1", "Server time %1, offset %n seconds",
                                                      "Server time %1, offset %n second", seconds))
                       .arg(time)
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
  // Never set before: the list says, on where it has an nts:// server.
  if (Settings->ReadString("Check", "Authenticated", "?") == "?")
    setting_values_.KeepOnlyAuthenticated = HasNtsServer(server_list_.Items);
  RunNts().SetCaFile(setting_values_.NtsCaFile);
  // A value the menu has no item for checks nothing, and says so.
  if (!CheckPeriod(setting_values_.CheckEvery)) setting_values_.CheckEvery = static_cast<int>(TCheckEvery::Off);
  ShowSettings();

  if (Save1->isChecked()) {
    server_list_.SelectIndex(setting_values_.SelectedServer);
    ShowSelectedServer();
  }
  // Unattended, before any window shows: a large step is left for the user
  // to confirm.
  if (Gettimeonstartup1->isChecked()) StartupGetAndSet();
  program_.Timekeeping().ApplyClockCheck(true);
}

void TForm1::StartupGetAndSet() {
  const std::optional<TGetRequest> request = getset_->Ask(server_list_.Text());
  if (!request) return;
  // No window shows yet, so the fetch may hold the thread; the busy cursor
  // says so, and goes before any box about its outcome.
  std::optional<TGetResult> result;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Let the window system see the cursor; that may take a signal to end.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (program_.Closed()) return;
    result = getset_->Measure(*request);
  }
  getset_->AcceptAndSet(std::move(*result), TGetSetMode::Unattended);
}

void TForm1::CloseSettingsStore() { Settings.reset(); }

void TForm1::SaveServerList() {
  ::SaveServerList(services_.Paths.ServerListFile, server_list_.Items, server_list_load_);
}

void TForm1::CheckClockChange() {
  for (const TMenuRow& row : MainMenuRows())
    if (row.Choice && (this->*row.Action)->isChecked()) setting_values_.*row.Choice = row.ChoiceValue;
  setting_values_.KeepClockSet = Keepclockset1->isChecked();
  setting_values_.KeepOnlyAuthenticated = Keepauthenticated1->isChecked();
  program_.Timekeeping().ApplyClockCheck(false);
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
}

void TForm1::CheckAlarm(TDateTime now) {
  alarm_.Check(now);
  FollowRinging();
}

void TForm1::SoundAlarm() { alarm_.Sound(*sounds_); }

void TForm1::SetClockWindow(TForm5* form5) { window_mode_->SetClockWindow(form5); }

// Close ---------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event) {
  try {
    program_.MainWindowClosing();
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

void TForm1::Button1Click() { StartGet(false); }

void TForm1::Button2Click() {
  if (background_get_->Waiting()) return;
  getset_->Set();
}

void TForm1::GetSetTime1Click() { StartGet(true); }

void TForm1::StartGet(bool then_set) {
  // One at a time: the buttons wait while a server is asked.
  if (background_get_->Waiting() || program_.Closed()) return;
  const std::optional<TGetRequest> request = getset_->Ask(server_list_.Text());
  if (!request) return;
  background_get_->Start(*request, [this, then_set](TGetResult result) {
    Guarded(
        [&] {
          ShowWaiting(QString());
          // As Get and Get-and-Set: the outcome shown, Set only after a
          // sound get.
          if (then_set)
            getset_->AcceptAndSet(std::move(result));
          else
            getset_->Accept(std::move(result));
        },
        this)();
  });
  ShowWaiting(QString::fromStdString(request->Server.empty() ? request->Host : request->Server));
}

bool TForm1::GetWaiting() const { return background_get_->Waiting(); }

void TForm1::CancelGet() {
  if (!background_get_->Waiting()) return;
  background_get_->Cancel();
  ShowWaiting(QString());
}

void TForm1::ShowWaiting(const QString& server) {
  const bool waiting = !server.isEmpty();
  cancel_get_->setEnabled(waiting);
  ui_->Button1->setEnabled(!waiting);
  GetTime1->setEnabled(!waiting);
  GetSetTime1->setEnabled(!waiting);
  if (waiting) {
    ShowTimeAndOffset(*ui_->Label2, tr("Asking %1...").arg(server), QString());
    ui_->Label2->setToolTip(tr("Waiting for %1's answer; Escape lets it go").arg(server));
    ui_->Label2->setAccessibleName(ui_->Label2->toolTip());
    ui_->Button2->setEnabled(false);
    SetTime1->setEnabled(false);
    ui_->GroupBox3->setCursor(Qt::BusyCursor);
  } else {
    ui_->GroupBox3->unsetCursor();
    // The display as the workflow holds it.
    OffsetDisplayChanged();
  }
}

void TForm1::Edit1Change(int index) {
  ServerListTooltipDuty();
  if (updating_list_) return;
  // The server asked is no longer the one chosen.
  CancelGet();
  server_list_.ItemIndex = index;
  // Clears the display, which reaches the label through OffsetDisplayChanged.
  getset_->SelectionChanged();
}

QWidget* TForm1::BoxParent() { return box_parent_ ? box_parent_.data() : this; }

bool TForm1::SetByOffsetOver(QWidget* over, std::int64_t offset_ms, const std::string& what) {
  box_parent_ = over;
  const auto back = qScopeGuard([this] { box_parent_.clear(); });
  return getset_->SetByOffset(offset_ms, what);
}

void TForm1::ShowInformation(const std::string& text) {
  Messages().Show(BoxParent(), TMessageKind::Information, Local(text));
}

void TForm1::ShowWarning(const std::string& text) { Messages().Show(BoxParent(), TMessageKind::Warning, Local(text)); }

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
                       BringToFront(this);
                       Messages().Show(this, TMessageKind::Warning, message);
                     }));
}

void TForm1::OffsetDisplayChanged() {
  // Waiting, the panel says so; the display follows when the wait ends.
  if (background_get_ && background_get_->Waiting()) return;
  // An authenticated reading says so after its offset.
  const QString offset = Local(getset_->OffsetText());
  QString note;
  if (!offset.isEmpty() && getset_->Reading().Authenticated) note = QLatin1Char(' ') + tr("authenticated");
  ShowTimeAndOffset(*ui_->Label2, Local(getset_->TimeText()), offset, note);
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

void TForm1::MOONinformation1Click() { program_.ShowMoonInformation(CommandWindow()); }

void TForm1::LunarCalendar1Click() { program_.ShowCalendar(CommandWindow()); }

void TForm1::TellPhases1Click() { program_.SetTellPhases(TellPhases1->isChecked()); }

void TForm1::Compareservers1Click() { program_.Timekeeping().ShowCompare(CommandWindow()); }

void TForm1::Clockhistory1Click() { program_.Timekeeping().ShowHistory(CommandWindow()); }

const QWidget* TForm1::CommandWindow() const {
  if (isVisible()) return this;
  const TForm5* clock = program_.Form5();
  return clock && clock->isVisible() ? clock : nullptr;
}

void TForm1::About1Click() { program_.ShowAbout(); }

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
  // window until the panel is confirmed: moved there where it would cover it.
  if (window_mode_->OutOfSight()) RestoreApplication();
  if (const TForm5* clock = program_.Form5(); clock && clock->isVisible() && !isVisible() &&
                                              QRect(pos(), frameGeometry().size()).intersects(clock->frameGeometry()))
    MoveBeside(*this, clock);
  show();
  ShowAlarmPanel(true);
  BringToFront(this);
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

void TForm1::ServerListTooltipDuty() {
  const QString text = ui_->Edit1->currentText();
  if (ui_->Edit1->toolTip() != text) ui_->Edit1->setToolTip(text);
}

void TForm1::FollowRinging() {
  const bool ringing = alarm_.AlarmRinging();
  if (ringing == told_ringing_) return;
  told_ringing_ = ringing;
  services_.AlarmNotice(ringing ? QString::fromStdString(alarm_.RingingTime()) : QString());
  program_.ShowTrayTooltip();
}
