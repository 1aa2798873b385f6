// orvale moon [--at YYYY-MM-DDTHH:MM:SSZ]: the Moon information window's
// lines for a universal instant, from the same text model as the window.
#include <iostream>
#include <optional>

#include "app/cli.h"
#include "astro/moonphase.h"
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
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string value;
    if (args[i] == "--at") {
      if (i + 1 >= args.size()) {
        std::cerr << "orvale moon: --at needs an instant, YYYY-MM-DDTHH:MM:SSZ\n";
        return kExitUsage;
      }
      value = args[++i];
    } else if (args[i].rfind("--at=", 0) == 0) {
      value = args[i].substr(5);
    } else {
      std::cerr << "orvale moon: unknown option '" << args[i] << "' (see orvale --help)\n";
      return kExitUsage;
    }
    TDateTime t = 0;
    if (!ParseUtcInstant(value, t)) {
      std::cerr << "orvale moon: malformed instant '" << value << "', expected YYYY-MM-DDTHH:MM:SSZ\n";
      return kExitUsage;
    }
    // The engine gives no phase instants before the Gregorian calendar; the
    // lines of such an instant would be figures without meaning.
    if (PreviousPhase(TMoonPhase::NewMoon, t) == 0) {
      std::cerr << "orvale moon: " << value
                << " is out of range of the algorithm (its last new moon precedes "
                   "1582-10-15)\n";
      return kExitUsage;
    }
    at = t;
  }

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
