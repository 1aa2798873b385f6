// The Moon information window: every second the texts of the Moon
// information text model, and the phase picture, which is also the
// program's icon. In the program it shows the ticks of the program's moon
// tick (TMoonTicker), made when first shown; on its own it has a tick and
// a timer of its own, running from creation, shown or not.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "moonui/moon_info_model.h"
#include "moonui/qt/moonticker.h"
#include "platform/sysutils.h"

class QAction;
class QLabel;
class QTimer;
class TMoon;
namespace Ui {
class TMainForm;
}

class TMainForm final : public QMainWindow {
  Q_OBJECT

public:
  // Creates the window hidden with a tick of its own and runs its creation
  // handler: the first tick at once, the timer from then on.
  explicit TMainForm(TMoonInfoHooks hooks = {}, QWidget* parent = nullptr);
  // Creates the window hidden on a tick that runs already (its last texts
  // and picture at once); the tick's owner beats it.
  explicit TMainForm(TMoonTicker& ticker, QWidget* parent = nullptr);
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
  // "&Tell me at new and full moon": its mark, and who hears of a click.
  bool TellPhases() const;
  void SetTellPhases(bool on);
  void SetTellPhasesHandler(std::function<void(bool on)> handler);

  // "Southern &hemisphere": the picture and the icon turned by 180 degrees.
  bool Southern() const;
  void SetSouthern(bool southern);

  // Shows the window, not modal, in front; the first time beside `beside`
  // (the window it was opened from) where the screen has room.
  void ShowInFront(const QWidget* beside = nullptr);

  // From now on the tick comes with Beat(), once a second from the
  // program's heartbeat, instead of from the window's own timer: both then
  // wake the program once a second. Stop and Run hold and release it alike.
  void FollowBeat();
  void Beat();

  bool TimerEnabled() const { return ticker_->Running(); }
  int LastPercent() const { return ticker_->LastPercent(); }
  // The icon and tooltip of the last redraw.
  QIcon PhaseIcon() const { return ticker_->PhaseIcon(); }
  QString PhaseTooltip() const { return QString::fromLocal8Bit(ticker_->PhaseTooltip().c_str()); }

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
  TMainForm(std::unique_ptr<TMoonTicker> own, TMoonTicker* ticker, QWidget* parent);
  void FormCreate();
  void ScheduleTick();
  void OnTimer();
  void Show(const TMoonInfoTick& tick);
  // What a screen reader says of the values and the phase picture; the
  // picture's name follows its redraws.
  void SetAccessibleTexts();
  void ShowAccessiblePicture(int percent);
  // The face, the size and the place, on the first show: measuring the
  // face loads it, which a window that stays hidden need not pay for at
  // start.
  void FitToFace();

  std::unique_ptr<Ui::TMainForm> ui_;
  std::unique_ptr<TMoonTicker> own_ticker_;
  TMoonTicker* ticker_;
  std::array<QLabel*, kMoonInfoLabelCount> values_{};
  std::function<void()> more_data_;
  std::function<void()> calendar_;
  std::function<void(bool)> tell_phases_;
  bool following_beat_ = false;
  bool fitted_ = false;
  QPointer<const QWidget> beside_;
};
