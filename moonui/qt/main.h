// The Moon information window: every second the texts of the Moon
// information text model, and the phase picture, which is also the
// program's icon. Its timer runs from creation, shown or not.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "moonui/moon_info_model.h"
#include "moonui/phase_tooltip.h"
#include "platform/sysutils.h"

class QAction;
class QLabel;
class QTimer;
class TMoon;
namespace Ui {
class TMainForm;
}

// What the window uses of the world; every hook may be left empty.
struct TMoonInfoHooks {
  // The local time of the tick; the system's when empty.
  std::function<TDateTime()> Now;
  // Minutes to add to local time for universal time, now and at a
  // universal instant; the machine's zone when empty.
  std::function<std::int32_t()> Bias;
  std::function<std::int32_t(TDateTime universal)> BiasAt;
  // The phase icon changed (and became the application's window icon).
  std::function<void(const QIcon&)> IconChanged;
  // The tray icon's tooltip changed.
  std::function<void(const QString&)> TooltipChanged;
  // Every tick, shown or not, after the labels (the phase reminder).
  std::function<void()> Ticked;
  // "&Tell me at new and full moon" was switched.
  std::function<void(bool on)> TellPhasesChanged;
  // Month names; the user's regional settings when null. Must outlive the
  // window.
  const TFormatSettings* Settings = nullptr;
};

class TMainForm final : public QMainWindow {
  Q_OBJECT

public:
  // Creates the window hidden and runs its creation handler: the first
  // tick at once, the timer from then on.
  explicit TMainForm(TMoonInfoHooks hooks = {}, QWidget* parent = nullptr);
  ~TMainForm() override;

  // The tick: all texts from the text model; the picture and the icon
  // when the rounded percentage changed; the tooltip when it changes. An
  // error goes to the standard error box and leaves every label as it was.
  void TimerTimer();

  void mnu_fastClick();  // "&Fast Mode"
  void mnu_stopClick();  // "&Stop" / "&Run"
  void mnu_moreClick();  // "&More Data"
  // What "&More Data" opens.
  void SetMoreDataHandler(std::function<void()> handler);
  // What "Lunar &calendar" opens.
  void SetCalendarHandler(std::function<void()> handler);

  // "Southern &hemisphere": the picture and the icon turned by 180 degrees.
  bool Southern() const;
  void SetSouthern(bool southern);

  // "&Tell me at new and full moon": its mark; the hook hears of a click.
  bool TellPhases() const;
  void SetTellPhases(bool on);

  // Shows the window, not modal, in front.
  void ShowInFront();

  // From now on the tick comes with Beat(), once a second from the
  // program's heartbeat, instead of from the window's own timer: both then
  // wake the program once a second. Stop and Run hold and release it alike.
  void FollowBeat();
  void Beat();

  bool TimerEnabled() const { return timer_enabled_; }
  int LastPercent() const { return model_.LastPercent(); }
  // The icon and tooltip of the last redraw.
  QIcon PhaseIcon() const { return icon_; }
  QString PhaseTooltip() const { return QString::fromLocal8Bit(tooltip_.Text().c_str()); }

  TMoon* Moon = nullptr;
  QTimer* Timer = nullptr;
  QAction* mnu_fast = nullptr;
  QAction* mnu_stop = nullptr;
  QAction* mnu_more = nullptr;
  QAction* mnu_southern = nullptr;
  QAction* mnu_calendar = nullptr;  // "Lunar &calendar", after "&More Data"
  QAction* mnu_phases = nullptr;    // "&Tell me at new and full moon", after "Southern &hemisphere"

protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void FormCreate();
  TDateTime CurrentTime() const;
  std::int32_t CurrentBias() const;
  void ScheduleTick();
  void OnTimer();
  void Show(const TMoonInfoTick& tick);
  void NewIcon();
  // The face, the size and the place, on the first show: measuring the
  // face loads it, which a window that stays hidden need not pay for at
  // start.
  void FitToFace();

  std::unique_ptr<Ui::TMainForm> ui_;
  TMoonInfoHooks hooks_;
  const TFormatSettings* settings_;
  TMoonInfoModel model_;
  TPhaseTooltip tooltip_;
  std::array<QLabel*, kMoonInfoLabelCount> values_{};
  std::function<void()> more_data_;
  std::function<void()> calendar_;
  QIcon icon_;
  bool timer_enabled_ = false;
  bool following_beat_ = false;
  bool fitted_ = false;
};
