// The tray icon's tooltip: the phase at a glance, "Moon 78%, waning. New
// moon 12:58 11 January", the coming full or new moon in local time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "astro/moonphase.h"
#include "platform/sysutils.h"

struct TPhaseGlance {
  int Percent = 0;                        // the rounded illuminated percentage
  bool Waxing = false;                    // the full moon comes before the new moon
  TMoonPhase Next = TMoonPhase::NewMoon;  // FullMoon while waxing, NewMoon while waning
  TDateTime NextUniversal = 0;
};

TPhaseGlance PhaseGlance(TDateTime universal);

// biasAtNext: the minutes that, added to local time, give universal time at
// the instant of the coming phase.
std::string FormatPhaseTooltip(const TPhaseGlance& glance, std::int32_t biasAtNext,
                               const TFormatSettings& settings = FormatSettings());

// Keeps the tooltip of a ticking window: renewed when the picture is
// redrawn, when the phase it announces has come, and when the instant has
// gone back before the one it was made for (fast mode switched off).
class TPhaseTooltip {
public:
  using TBiasAt = std::function<std::int32_t(TDateTime universal)>;

  // The new text if it changes at this tick.
  std::optional<std::string> Update(TDateTime universal, bool redrawn, const TBiasAt& biasAt,
                                    const TFormatSettings& settings = FormatSettings());
  const std::string& Text() const { return text_; }

private:
  bool made_ = false;
  TDateTime madeFor_ = 0;
  TDateTime until_ = 0;
  std::string text_;
};
