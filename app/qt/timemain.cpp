#include "app/qt/timemain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <iostream>
#include <map>

#include "app/qt/Unit4.h"
#include "app/qt/Unit5.h"
#include "app/qt/alarmbinding.h"
#include "app/qt/alarmsounds.h"
#include "app/qt/mainmenu.h"
#include "app/qt/menustyle.h"
#include "app/qt/messages.h"
#include "app/qt/pictures.h"
#include "platform/autostart.h"
#include "platform/qt/maskedit.h"
#include "platform/qt/windowhints.h"
#include "ui_timemain.h"

namespace {

constexpr const char* kDeleteQuestion = "Do you really want to delete selected server from list?";

QString Local(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// A place saved on a screen that is gone (or junk in the file) would put a
// window where nobody can reach it. True when a strip of the window's top
// (its title bar, or the whole of a small window) lies on some screen.
bool OnSomeScreen(QPoint place, QSize size) {
  const QRect grip(place, QSize(size.width(), std::min(size.height(), 24)));
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect visible = screen->availableGeometry().intersected(grip);
    if (visible.width() >= std::min(40, grip.width()) && visible.height() >= std::min(12, grip.height())) return true;
  }
  return false;
}

// The place to put a window at: the saved one if it is on a screen, else
// the design one, else the primary screen's corner.
QPoint ReachablePlace(QPoint saved, QPoint design, QSize size) {
  if (OnSomeScreen(saved, size)) return saved;
  if (OnSomeScreen(design, size)) return design;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) return primary->availableGeometry().topLeft();
  return design;
}

// The masked boxes' refusal in the program's standard error box.
void ShowRefusal(QWidget* box, const QString& message) {
  Messages().Show(box, TMessageKind::Error, StandardErrorText(message));
}

}  // namespace

TForm1::TForm1(TServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      ui_(new Ui::TForm1),
      services_(std::move(services)) {
  if (!services_.RunAtStartup) services_.RunAtStartup = [](bool on) { SetRunAtStartup(on); };
  if (!services_.OpenUrl) services_.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  if (!services_.TrayAvailable) services_.TrayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
  if (!services_.Quit) services_.Quit = [] { QCoreApplication::quit(); };

  ui_->setupUi(this);
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  // The panels were laid out for captions drawn on the frame line; with the
  // caption above the frame the offset label would spill over the border.
  setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
      "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0 2px; }"));
  setFixedSize(242, 98);
  setWindowIcon(ProgramIcon());

  getset_ = std::make_unique<TGetSet>(*services_.TimeSource, *services_.Clock, static_cast<TGetSetView&>(*this));

  connect(ui_->Button1, &QPushButton::clicked, this, Guarded([this](bool) { Button1Click(); }, this));
  connect(ui_->Button2, &QPushButton::clicked, this, Guarded([this](bool) { Button2Click(); }, this));
  connect(ui_->Edit1, &QComboBox::currentIndexChanged, this, Guarded([this](int index) { Edit1Change(index); }, this));

  ui_->GroupBox7->hide();
  ui_->Edit2->setErrorPresenter(ShowRefusal);
  ui_->Edit3->setErrorPresenter(ShowRefusal);
  connect(ui_->IEButton1, &QPushButton::clicked, this, Guarded([this](bool) { Button3Click(); }, this));

  CreateMenu();

  if (services_.Sounds) {
    sounds_ = services_.Sounds;
  } else {
    own_sounds_ = std::make_unique<TAlarmSoundPlayer>();
    sounds_ = own_sounds_.get();
  }
  // The boxes' texts go to the alarm, the alarm's state to Timer3, s1 and
  // s2. Home takes the clock window's texts, Enter confirms.
  TAlarmBindingHooks alarm_hooks;
  alarm_hooks.ClockDateText = [this] { return form5_ ? form5_->DateText() : QString(); };
  alarm_hooks.ClockTimeText = [this] { return form5_ ? form5_->TimeText() : QString(); };
  alarm_hooks.Confirm = Guarded([this] { Button3Click(); }, this);
  alarm_binding_ = std::make_unique<TAlarmBinding>(alarm_, TAlarmControls{ui_->Edit2, ui_->Edit3, Timer3, s1, s2},
                                                   std::move(alarm_hooks));

  Taskbar1 = new QSystemTrayIcon(ProgramIcon(), this);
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
  form5_.reset();
  alarm_binding_.reset();
  delete ui_;
}

// The menu from its table, in its order.
void TForm1::CreateMenu() {
  ImageList1 = MenuPictures();
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  menu_style_ = new TMenuItemStyle;
  menu_style_->setParent(PopupMenu1);
  PopupMenu1->setStyle(menu_style_);
  connect(PopupMenu1, &QMenu::aboutToShow, this, Guarded([this] { PopupMenu1Popup(); }, this));

  std::map<std::string, QMenu*> submenus;
  for (const TMenuRow& row : MainMenuRows()) {
    QMenu* menu = row.Submenu ? submenus.at(row.Submenu) : PopupMenu1;
    const QString name = QString::fromLatin1(row.Name);
    const QString caption = QString::fromLatin1(row.Caption);
    const QIcon picture = row.Picture >= 0 ? ImageList1.value(row.Picture) : QIcon();
    if (row.Kind == TMenuItemKind::Separator) {
      menu->addSeparator()->setObjectName(name);
      continue;
    }
    if (row.Kind == TMenuItemKind::Submenu) {
      QMenu* submenu = menu->addMenu(picture, caption);
      submenu->setObjectName(name);
      submenu->menuAction()->setObjectName(name);
      submenu->setStyle(menu_style_);
      submenus[row.Name] = submenu;
      if (row.Menu) this->*row.Menu = submenu;
      continue;
    }
    auto* action = new QAction(picture, caption, this);
    action->setObjectName(name);
    if (row.Shortcut.toCombined() != 0) action->setShortcut(row.Shortcut);
    // The shortcuts work while the main window is the active window (the
    // clock window takes them over as well).
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    action->setCheckable(row.Kind == TMenuItemKind::Check);
    action->setChecked(row.Start == TMenuItemStart::Checked);
    action->setEnabled(row.Start != TMenuItemStart::Disabled);
    if (row.Command)
      connect(action, &QAction::triggered, this, Guarded([this, command = row.Command] { (this->*command)(); }, this));
    menu->addAction(action);
    addAction(action);
    if (row.Action) this->*row.Action = action;
  }
}

void TForm1::SetServerDialog(TForm4* dialog) {
  dialog_ = dialog;
  dialog_->SetAddHandler([this](const QString& name, const QString& host) { AddServerFromDialog(name, host); });
}

bool TForm1::TrayAvailable() const { return services_.TrayAvailable(); }

void TForm1::FormCreate() {
  server_list_.Items = LoadServerList(services_.Paths.ServerListFile);
  server_list_.ItemIndex = -1;
  ShowServerList();

  Settings = std::make_unique<TIniFile>(services_.Paths.SettingsFile);
  // What cannot be read keeps its design value.
  ReadMainWindowSettings(*Settings, setting_values_);
  move(setting_values_.FormLeft, setting_values_.FormTop);
  KeepOnScreen();
  // Each check item takes its stored value, so both sounds or neither may
  // come out checked. The alarm's three go to the alarm, whose binding
  // keeps their marks.
  for (const TMenuRow& row : MainMenuRows())
    if (row.Setting) (this->*row.Action)->setChecked(setting_values_.*row.Setting);
  alarm_.SetArmed(setting_values_.AlarmOn);
  alarm_.SetSounds(setting_values_.SoundPcSpeaker, setting_values_.SoundWave);
  // Through the boxes' masks: what they cannot take stays blank.
  ui_->Edit2->setMaskedText(QString::fromStdString(setting_values_.AlarmDate));
  ui_->Edit3->setMaskedText(QString::fromStdString(setting_values_.AlarmTime));

  if (Save1->isChecked()) {
    server_list_.SelectIndex(setting_values_.SelectedServer);
    ShowServerList();
  }
  if (Gettimeonstartup1->isChecked()) GetSetTime1Click();
}

void TForm1::KeepOnScreen() {
  const TSettings design;
  move(ReachablePlace(pos(), QPoint(design.FormLeft, design.FormTop), size()));
}

void TForm1::CreateClockWindow() {
  if (form5_) return;
  TClockHooks hooks;
  hooks.Now = [this] { return services_.Clock->Now(); };
  hooks.ApplyDisplayMode = [this] { ApplyDisplayMode(); };
  hooks.MinimizeToTrayChecked = [this] { return Minimizetotry1->isChecked(); };
  hooks.MinimizeApplication = [this] { MinimizeApplication(); };
  hooks.ToggleAlarm = [this] { Timer3->trigger(); };
  hooks.StayOnTopDuty = [this] { MoreDataStayOnTopDuty(); };
  hooks.ServerListTooltipDuty = [this] { ServerListTooltipDuty(); };
  // Complete by now: its shortcuts, submenus included, work in the clock
  // window too.
  hooks.PopupMenu = PopupMenu1;
  form5_ = std::make_unique<TForm5>(alarm_, *sounds_, std::move(hooks));

  // Form5 Top, then Form5 Left, the design place being the default.
  if (Settings) ReadClockWindowSettings(*Settings, setting_values_);
  const QPoint place = ReachablePlace(QPoint(setting_values_.ClockLeft, setting_values_.ClockTop),
                                      QPoint(TForm5::kDesignLeft, TForm5::kDesignTop), form5_->size());
  form5_->FormCreate(place.y(), place.x());
}

void TForm1::ApplyDisplayMode() {
  // A minimised program stays so until it is restored (the clock window's
  // one-shot after start must not bring it back).
  if (minimized_ || isMinimized()) return;
  if (form5_ && D1->isChecked()) {
    hide();
    form5_->show();
  } else {
    if (form5_) form5_->hide();
    show();
  }
}

void TForm1::MinimizeApplication() {
  if (form5_) form5_->hide();
  if (!TrayAvailable()) {
    // Never hide into a tray that is not there: stay reachable through the
    // taskbar entry of a minimised main window, also in clock mode (the
    // clock window has none); restoring it brings back the mode's window.
    minimized_ = false;
    SetSkipTaskbar(this, false);
    showMinimized();
    return;
  }
  minimized_ = true;
  setWindowState(windowState() & ~Qt::WindowMinimized);
  hide();
}

void TForm1::Unminimize() {
  minimized_ = false;
  if (!isMinimized()) return;
  restoring_ = true;
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  restoring_ = false;
}

void TForm1::RestoreApplication() {
  Unminimize();
  ApplyDisplayMode();
  QWidget* shown = form5_ && form5_->isVisible() && !isVisible() ? static_cast<QWidget*>(form5_.get()) : this;
  if (shown->isVisible()) {
    shown->raise();
    shown->activateWindow();
  }
}

void TForm1::FormCloseQuery(bool interactive) {
  if (closed_) return;
  closed_ = true;
  QStringList failures;
  // One failed save does not lose the other.
  try {
    SaveServerList(services_.Paths.ServerListFile, server_list_.Items);
  } catch (const std::exception& error) {
    failures << QString::fromUtf8(error.what());
  }
  if (Settings) {
    setting_values_.FormLeft = pos().x();
    setting_values_.FormTop = pos().y();
    setting_values_.SelectedServer = server_list_.HasSelection() ? server_list_.ItemIndex : -1;
    setting_values_.AlarmDate = ui_->Edit2->maskedText().toStdString();
    setting_values_.AlarmTime = ui_->Edit3->maskedText().toStdString();
    // The alarm binding keeps the alarm's marks as the alarm stands.
    for (const TMenuRow& row : MainMenuRows())
      if (row.Setting) setting_values_.*row.Setting = (this->*row.Action)->isChecked();
    // Where the clock window is, shown or not; as read while it does not
    // exist.
    if (form5_) {
      setting_values_.ClockTop = form5_->Top();
      setting_values_.ClockLeft = form5_->Left();
    } else {
      ReadClockWindowSettings(*Settings, setting_values_);
    }
    try {
      WriteSettings(*Settings, setting_values_);
    } catch (const std::exception& error) {
      failures << QString::fromUtf8(error.what());
    }
    Settings.reset();
  }
  for (const QString& failure : failures) {
    std::cerr << "orvale: " << StandardErrorText(failure).toStdString() << '\n';
    if (interactive) {
      try {
        Messages().Show(this, TMessageKind::Error, StandardErrorText(failure));
      } catch (...) {
      }
    }
  }
  services_.Quit();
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

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (!isMinimized()) {
    // Without a tray the minimised program comes back through the main
    // window's taskbar entry: in clock mode the clock window takes over.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !restoring_ && form5_ && D1->isChecked())
      QTimer::singleShot(0, this, Guarded([this] {
                           if (!isMinimized()) RestoreApplication();
                         }));
    return;
  }
  if (TrayAvailable()) {
    // Minimising takes the program into its tray icon; done after the state
    // change has been handled.
    QTimer::singleShot(0, this, Guarded([this] {
                         if (isMinimized()) MinimizeApplication();
                       }));
  } else if (SkipsTaskbar(this)) {
    // The tray went away since the window was shown: the minimised window
    // needs its taskbar entry to be found again.
    SetSkipTaskbar(this, false);
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The tray icon is the program's presence; without a tray the window
  // keeps its taskbar entry.
  SetSkipTaskbar(this, TrayAvailable());
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  PopupMenu1->popup(event->globalPos());
  event->accept();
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

void TForm1::OffsetDisplayChanged() {
  ui_->Label2->setText(Local(getset_->LabelText()));
  ui_->Button2->setEnabled(getset_->SetEnabled());
  SetTime1->setEnabled(getset_->SetEnabled());
}

// Server list ----------------------------------------------------------------

void TForm1::ShowServerList() {
  ++updating_list_;
  ui_->Edit1->clear();
  for (const std::string& item : server_list_.Items) ui_->Edit1->addItem(QString::fromStdString(item));
  ui_->Edit1->setCurrentIndex(server_list_.HasSelection() ? server_list_.ItemIndex : -1);
  ServerListTooltipDuty();
  --updating_list_;
}

void TForm1::Addservertothelis1Click() {
  ServerEditMode = false;
  if (dialog_) dialog_->ShowModal();
}

void TForm1::Editselectedhost1Click() {
  ServerEditMode = true;
  std::string name, host;
  ParseServerItem(server_list_.Text(), name, host);
  if (dialog_) dialog_->ShowModal(QString::fromStdString(name), QString::fromStdString(host));
}

void TForm1::AddServerFromDialog(const QString& name, const QString& host) {
  server_list_.AddServer(name.toStdString(), host.toStdString(), ServerEditMode);
  ShowServerList();
}

void TForm1::Deleteserverfromlist1Click() {
  if (!Messages().Ask(this, QString::fromLatin1(kDeleteQuestion))) return;
  server_list_.DeleteSelected();
  ShowServerList();
}

void TForm1::PopupMenu1Popup() {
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
  if (minimized_ || isMinimized()) RestoreApplication();
  show();
  ShowAlarmPanel(true);
  raise();
  activateWindow();
}

void TForm1::Button3Click() {
  // The texts as they stand decide; confirming arms nothing.
  if (const char* warning = alarm_.ConfirmWarning()) {
    Messages().Show(this, TMessageKind::Warning, QString::fromLatin1(warning));
    return;
  }
  ApplyDisplayMode();
  ShowAlarmPanel(false);
}

void TForm1::ServerListTooltipDuty() {
  const QString text = ui_->Edit1->currentText();
  if (ui_->Edit1->toolTip() != text) ui_->Edit1->setToolTip(text);
}
