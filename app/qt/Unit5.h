// The floating clock window: a small borderless black strip with the time in
// digital figures, the day name, the date and, while the alarm is armed, a
// bell. Its one-second tick is also the program's heartbeat: the alarm
// check and two small duties of the main window run in it, shown or not.
#pragma once

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/alarm.h"
#include "platform/sysutils.h"

class QLabel;
class QMenu;
class QTimer;
namespace Ui {
class TForm5;
}

// What the clock window needs of its owner, the main window. Every hook may
// be left empty.
struct TClockHooks {
  // The local time the tick shows and checks the alarm against; the
  // system's when left empty.
  std::function<TDateTime()> Now;
  // Shows the main window or the clock window, as "Display &clock" says.
  std::function<void()> ApplyDisplayMode;
  // "Minimize to system &tray" is checked; then the creation minimises the
  // application through MinimizeApplication.
  std::function<bool()> MinimizeToTrayChecked;
  std::function<void()> MinimizeApplication;
  // The "Alarm clock &on" command (a double-click on the bell).
  std::function<void()> ToggleAlarm;
  // First in every tick: the More Data window's topmost state follows
  // "A&llways on top"; then the server list's tooltip follows its text.
  std::function<void()> StayOnTopDuty;
  std::function<void()> ServerListTooltipDuty;
  // Last in every tick of the heartbeat (not in a refresh called from
  // elsewhere), also when the tick meets an error: the other windows'
  // one-second work rides on this beat, so the program wakes once a second.
  std::function<void()> Beat;
  // The main popup menu, opened by a right click; its shortcuts work while
  // the clock window is active.
  QMenu* PopupMenu = nullptr;
  // A close request on the clock window (the window manager's Alt+F4): the
  // program's "Cl&ose", which saves and ends it. The window itself is never
  // closed by the user.
  std::function<void()> Close;
  // The alarm began ringing (true) or stopped (false): the owner shows it
  // where the clock window cannot be seen.
  std::function<void(bool ringing)> RingingChanged;
};

class TForm5 : public QWidget {
  Q_OBJECT

public:
  static constexpr int kDesignLeft = 215;
  static constexpr int kDesignTop = 204;

  TForm5(TAlarm& alarm, TAlarmSounds& sounds, TClockHooks hooks, QWidget* parent = nullptr);
  ~TForm5() override;

  // The creation handler, called by the owner right after construction with
  // the settings Form5 Top and Form5 Left: places the window, applies the
  // display mode and, if asked, minimises the application.
  void FormCreate(int top, int left);
  // The place to save as Form5 Top and Form5 Left.
  int Top() const { return pos().y(); }
  int Left() const { return pos().x(); }

  // One tick at the given local time: the duties, the bell's tooltip, the
  // clock's labels, the alarm check, the bell, the alarm's sounds. The
  // window's timer calls it every second with the current time.
  void refresh(TDateTime now);

  // The date and time the clock shows (Home in the alarm boxes takes them).
  QString DateText() const;
  QString TimeText() const;

  // Day names and the time separator; the user's regional settings unless
  // set (tests use English ones). The settings must outlive the window.
  void SetFormatSettings(const TFormatSettings& settings);

  bool Dragging() const { return dragging_; }
  // The alarm is ringing as far as the window has seen: the bell blinks.
  bool ShowsRinging() const { return shows_ringing_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  TDateTime CurrentTime() const;
  void Timer1Timer();
  void Timer2Timer();
  void ScheduleTick(TDateTime now);
  void WriteDate(TDateTime now, const TDateTimeParts& parts);
  void WriteTime(const TDateTimeParts& parts);
  // Follows the alarm's ringing: the bell blinks while it rings and shows
  // the armed state otherwise.
  void FollowRinging();
  void Blink();
  void LightBell(bool lit);
  // The figures' face fitted to their label when the window first shows:
  // measuring the face loads it, which a clock that stays hidden need not
  // pay for at start.
  void FitFigures();
  void PlaceDate();

  std::unique_ptr<Ui::TForm5> ui_;
  TAlarm& alarm_;
  TAlarmSounds& sounds_;
  TClockHooks hooks_;
  const TFormatSettings* format_settings_;

  QTimer* Timer1;  // once, right after the message loop starts
  QTimer* Timer2;  // the tick
  QTimer* blink_;  // only while the alarm rings
  bool shows_ringing_ = false;
  bool bell_lit_ = true;
  QPixmap bell_bright_;
  QPixmap bell_dim_;
  bool figures_fitted_ = false;

  bool dragging_ = false;
  QPoint drag_point_;  // screen coordinates

  QFont day_font_;
  // What the labels show, so a tick rebuilds only what changed.
  std::uint64_t tooltip_revision_ = ~std::uint64_t{0};
  int shown_day_ = -1;
  std::array<char16_t, 8> shown_time_{};
};
