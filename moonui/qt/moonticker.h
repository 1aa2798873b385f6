// The moon's one-second tick without its window: the Moon information text
// model's tick, the phase icon (the tray icon and the program's window
// icon) and the tray icon's tooltip. The program runs it from its start;
// the Moon information window, once made, shows the same ticks, so its
// texts and the tray never disagree and the window costs nothing until it
// is first shown.
#pragma once

#include <QIcon>
#include <QString>
#include <cstdint>
#include <functional>

#include "moonui/moon_info_model.h"
#include "moonui/phase_tooltip.h"
#include "platform/sysutils.h"

// What the tick uses of the world; every hook may be left empty.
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
  // Month names; the user's regional settings when null. Must outlive the
  // tick.
  const TFormatSettings* Settings = nullptr;
};

class TMoonTicker {
public:
  explicit TMoonTicker(TMoonInfoHooks hooks = {});

  // The window's creation handler: the first tick (FastModeStart := now;
  // a 0% moon is not drawn, the next tick draws in any case). Throws what
  // the model throws.
  void Create();
  // One tick: the texts, the icon when the rounded percentage changed, the
  // tooltip when it changes; then the view's OnTick. An error propagates
  // and leaves everything as it was.
  void Tick();
  // The tick of the one-second beat: none while stopped.
  void Beat() {
    if (running_) Tick();
  }

  // "&Stop" / "&Run".
  bool Running() const { return running_; }
  void SetRunning(bool running) { running_ = running; }
  // "&Fast Mode".
  void ToggleFastMode();
  bool FastMode() const { return model_.FastMode(); }
  // "Southern &hemisphere": the icon turned by 180 degrees.
  bool Southern() const { return southern_; }
  void SetSouthern(bool southern);

  // The last tick's texts and instant; the instant last drawn, if any.
  const TMoonInfoTick& Last() const { return last_; }
  bool Drawn() const { return drawn_; }
  TDateTime DrawnUniversal() const { return drawn_universal_; }
  int LastPercent() const { return model_.LastPercent(); }
  QIcon PhaseIcon() const { return icon_; }
  // The tray's tooltip as last told: the phase at a glance, said to be
  // simulated while Fast Mode runs.
  const std::string& PhaseTooltip() const { return shown_tooltip_; }

  // The window that shows the ticks: called after each tick.
  std::function<void(const TMoonInfoTick&)> OnTick;

private:
  TDateTime CurrentTime() const;
  std::int32_t CurrentBias() const;
  void Apply(const TMoonInfoTick& tick);
  void NewIcon();

  TMoonInfoHooks hooks_;
  const TFormatSettings* settings_;
  TMoonInfoModel model_;
  TPhaseTooltip tooltip_;
  std::string shown_tooltip_;
  TMoonInfoTick last_;
  bool drawn_ = false;
  TDateTime drawn_universal_ = 0;
  bool southern_ = false;
  bool running_ = true;
  QIcon icon_;
};
