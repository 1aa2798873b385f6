// The floating clock window: a small borderless black strip with the time in
// digital figures, the day name, the date and, while the alarm is armed, a
// bell. It shows the program's one-second heartbeat, which its owner runs
// (and which checks the alarm) whether the window exists or not.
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
  // The local time the window shows when it first appears; the system's
  // when left empty.
  std::function<TDateTime()> Now;
  // The "Alarm clock &on" command (a double-click on the bell).
  std::function<void()> ToggleAlarm;
  // The main popup menu, opened by a right click; its shortcuts work while
  // the clock window is active.
  QMenu* PopupMenu = nullptr;
  // A close request on the clock window (the window manager's Alt+F4): the
  // program's "Cl&ose", which saves and ends it. The window itself is never
  // closed by the user.
  std::function<void()> Close;
};

class TForm5 : public QWidget {
  Q_OBJECT

public:
  static constexpr int kDesignLeft = 215;
  static constexpr int kDesignTop = 204;

  TForm5(const TAlarm& alarm, TClockHooks hooks, QWidget* parent = nullptr);
  ~TForm5() override;

  // The creation handler, called by the owner right after construction with
  // the settings Form5 Top and Form5 Left: places the window.
  void FormCreate(int top, int left);
  // The place to save as Form5 Top and Form5 Left.
  int Top() const { return pos().y(); }
  int Left() const { return pos().x(); }

  // One tick at the given local time, after the alarm's check: the bell's
  // tooltip, the clock's labels, the bell (blinking while the alarm
  // rings). The owner's heartbeat calls it every second; the first show
  // calls it too, so the window never shows a time it has not been given.
  void refresh(TDateTime now);

  // The date and time the clock shows (Home in the alarm boxes takes them).
  QString DateText() const;
  QString TimeText() const;
  // What the clock shows at a local instant.
  static QString DateTextAt(TDateTime now, const TFormatSettings& settings = FormatSettings());
  static QString TimeTextAt(TDateTime now, const TFormatSettings& settings = FormatSettings());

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
  void WriteDate(TDateTime now, const TDateTimeParts& parts);
  void WriteTime(const TDateTimeParts& parts);
  // Follows the alarm's ringing: the bell blinks while it rings and shows
  // the armed state otherwise. (The owner tells the desktop.)
  void FollowRinging();
  void Blink();
  void LightBell(bool lit);
  // The figures' face fitted to their label when the window first shows:
  // measuring the face loads it, which a clock that stays hidden need not
  // pay for at start.
  void FitFigures();
  // What a screen reader says of the window and its labels (the labels read
  // their own texts); the bell's name follows the alarm.
  void SetAccessibleTexts();
  void ShowAccessibleBell();
  void PlaceDate();

  std::unique_ptr<Ui::TForm5> ui_;
  const TAlarm& alarm_;
  TClockHooks hooks_;
  const TFormatSettings* format_settings_;

  QTimer* blink_;  // only while the alarm rings
  bool shows_ringing_ = false;
  bool bell_lit_ = true;
  bool bell_armed_ = false;  // as the bell's name last said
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
