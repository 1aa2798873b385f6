#include "moonui/phase_tooltip.h"

#include "astro/moonage.h"
#include "moonui/moon_info_model.h"
#include "platform/texts.h"

TPhaseGlance PhaseGlance(TDateTime universal) {
  TPhaseGlance glance;
  glance.Percent = IlluminatedPercent(MoonIllumination(universal));
  // Waxing or waning by which phase comes first, so the text never
  // announces a full moon a month away just after one has passed.
  const TDateTime full = NextPhase(TMoonPhase::FullMoon, universal);
  const TDateTime fresh = NextPhase(TMoonPhase::NewMoon, universal);
  glance.Waxing = full < fresh;
  glance.Next = glance.Waxing ? TMoonPhase::FullMoon : TMoonPhase::NewMoon;
  glance.NextUniversal = glance.Waxing ? full : fresh;
  return glance;
}

std::string FormatPhaseTooltip(const TPhaseGlance& glance, std::int32_t biasAtNext, const TFormatSettings& settings) {
  const TDateTime local = glance.NextUniversal - biasAtNext / 1440.0;
  // The day as the language writes a date, and the time: the translation
  // puts them in its order.
  return WithArgs(glance.Waxing ? Translated("PhaseTooltip", "Moon %1%, waxing. Full moon %3 %2")
                                : Translated("PhaseTooltip", "Moon %1%, waning. New moon %3 %2"),
                  {std::to_string(glance.Percent), FormatDateTime(settings.DayMonthFormat, local, settings),
                   FormatDateTime("hh:nn", local, settings)});
}

std::optional<std::string> TPhaseTooltip::Update(TDateTime universal, bool redrawn, const TBiasAt& biasAt,
                                                 const TFormatSettings& settings) {
  // The end is exclusive, so a tick exactly at the announced instant searches again.
  if (made_ && !redrawn && universal >= madeFor_ && universal < until_) return std::nullopt;
  const TPhaseGlance glance = PhaseGlance(universal);
  // The bias is asked for the coming phase's instant, as a clock change may come before it.
  std::string text = FormatPhaseTooltip(glance, biasAt(glance.NextUniversal), settings);
  // Stored before the text comparison: an unchanged text must still renew the span, or later ticks
  // would repeat the searches.
  made_ = true;
  madeFor_ = universal;
  until_ = glance.NextUniversal;
  if (text == text_) return std::nullopt;
  text_ = std::move(text);
  return text_;
}
