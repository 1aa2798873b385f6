/*
 * Drives the moon display one tick at a time. Create and Tick pass the current time, bias and
 * settings to the text model, and Apply spreads the result: it keeps the tick, renews the icon on
 * a redraw, updates the tooltip and calls OnTick last, so a view already finds the new state here.
 * Hooks that are set replace the system's clock and time zone.
 */
#include "moonui/qt/moonticker.h"

#include <QApplication>

#include "astro/qt/moonicon.h"
#include "astro/qt/tmoon.h"
#include "platform/texts.h"
#include "platform/timezone.h"

namespace {

std::int64_t UnixSecondsOf(TDateTime universal) {
  const std::int64_t ms = DateTimeToUnixMs(universal);
  // Rounds down before 1970 too, where plain division would round towards zero: -1 ms gives -(1000
  // / 1000) = -1, and -1001 ms gives -(2000 / 1000) = -2.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace

TMoonTicker::TMoonTicker(TMoonInfoHooks hooks)
    : hooks_(std::move(hooks)), settings_(hooks_.Settings ? hooks_.Settings : &FormatSettings()) {}

TDateTime TMoonTicker::CurrentTime() const { return hooks_.Now ? hooks_.Now() : Now(); }

std::int32_t TMoonTicker::CurrentBias() const { return hooks_.Bias ? hooks_.Bias() : TimeZoneBias(); }

void TMoonTicker::Create() { Apply(model_.Create(CurrentTime(), CurrentBias(), *settings_)); }

void TMoonTicker::Tick() { Apply(model_.Tick(CurrentTime(), CurrentBias(), *settings_)); }

void TMoonTicker::Apply(const TMoonInfoTick& tick) {
  last_ = tick;
  if (tick.Redraw) {
    drawn_ = true;
    drawn_universal_ = tick.Universal;
    NewIcon();
  }
  const auto biasAt = [this](TDateTime universal) {
    if (hooks_.BiasAt) return hooks_.BiasAt(universal);
    return GetTimeZoneInformationAt(UnixSecondsOf(universal)).Bias;
  };
  tooltip_.Update(tick.Universal, tick.Redraw, biasAt, *settings_);
  // The moon of Fast Mode is no moon of now: the tooltip says so.
  std::string text = tooltip_.Text();
  if (model_.FastMode()) text = WithArgs(Translated("MoonTicker", "Fast Mode, simulated: %1"), {text});
  // The hook hears only of changed text; a toggle of Fast Mode reaches the tooltip with the next
  // tick.
  if (text != shown_tooltip_) {
    shown_tooltip_ = text;
    if (hooks_.TooltipChanged) hooks_.TooltipChanged(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
  }
  if (OnTick) OnTick(last_);
}

void TMoonTicker::ToggleFastMode() { model_.ToggleFastMode(CurrentTime()); }

void TMoonTicker::SetSouthern(bool southern) {
  if (southern_ == southern) return;
  southern_ = southern;
  // Nothing drawn yet: the first drawing comes turned.
  if (drawn_) NewIcon();
}

void TMoonTicker::NewIcon() {
  icon_ = MoonIcon(MoonPictureAngle(drawn_universal_), southern_);
  QApplication::setWindowIcon(icon_);
  if (hooks_.IconChanged) hooks_.IconChanged(icon_);
}
