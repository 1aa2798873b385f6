// orvale moon [--at YYYY-MM-DDTHH:MM:SSZ]: the Moon information window's
// lines for a universal instant, from the same text model as the window.
#include <iostream>
#include <optional>

#include "astro/moonphase.h"
#include "cli/cli.h"
#include "cli/cli_options.h"
#include "moonui/moon_info_model.h"
#include "platform/timezone.h"

namespace {

std::int64_t UnixSecondsOf(TDateTime universal) {
  const std::int64_t ms = DateTimeToUnixMs(universal);
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace

int RunMoonCommand(const std::vector<std::string>& args) {
  std::optional<TDateTime> at;
  TCliOptions options("moon");
  options.Value("--at", "an instant, YYYY-MM-DDTHH:MM:SSZ", [&](const std::string& value) -> std::string {
    TDateTime t = 0;
    if (!ParseUtcInstant(value, t)) return "malformed instant '" + value + "', expected YYYY-MM-DDTHH:MM:SSZ";
    // The engine gives no phase instants before the Gregorian calendar; the
    // lines of such an instant would be figures without meaning.
    if (PreviousPhase(TMoonPhase::NewMoon, t) == 0)
      return value + " is out of range of the algorithm (its last new moon precedes 1582-10-15)";
    at = t;
    return {};
  });
  if (const auto usage = options.Parse(args)) return *usage;

  try {
    const TDateTime universal = at ? *at : UtcNow();
    // Local time is the instant in this machine's zone, with the zone's
    // offset at that instant.
    const std::int32_t bias = GetTimeZoneInformationAt(UnixSecondsOf(universal)).Bias;
    TMoonInfoModel model;
    const TMoonInfoTick tick = model.Tick(universal - bias / 1440.0, bias);
    for (std::size_t i = 0; i < kMoonInfoLabelCount; ++i)
      std::cout << kMoonInfoLabels[i].Caption << ' ' << tick.Values[i] << '\n';
  } catch (const Exception& e) {
    std::cerr << "orvale moon: " << e.Message() << '\n';
    return kExitFailure;
  }
  std::cout.flush();
  return std::cout ? kExitOk : kExitFailure;
}
