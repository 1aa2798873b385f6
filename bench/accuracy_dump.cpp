// The engine's figures for bench/accuracy.py, one per line, instants as
// TDateTime days (since 1899-12-30 0 h) with eight decimals:
//   bench_accuracy_dump phases YEAR1 YEAR2        new and full moons: N|F instant
//   bench_accuracy_dump seasons YEAR1 YEAR2       spring summer autumn winter instants
//   bench_accuracy_dump sun LAT LONWEST YEAR1 YEAR2 STEP
//                                                 per STEP-th day: day rise set ("-" for none)
//   bench_accuracy_dump moon LAT LONWEST YEAR1 YEAR2 STEP
//                                                 the same for the moon
//   bench_accuracy_dump moondistance YEAR1 YEAR2 HOURS
//                                                 instant kilometres
//   bench_accuracy_dump calendar LAT LONWEST YEAR1 YEAR2
//                                                 the lunar calendar's days in this
//                                                 machine's zone (TZ): YYYY-MM-DD, then
//                                                 astronomical, nautical and civil dawn,
//                                                 sun rise, transit, set, civil, nautical
//                                                 and astronomical dusk, moon rise, transit
//                                                 and set as seconds after local midnight
//                                                 ("-" for none), then the day length in
//                                                 seconds
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "astro/moonage.h"
#include "astro/moonphase.h"
#include "astro/risesettransit.h"
#include "astro/seasons.h"
#include "moonui/lunar_calendar.h"
#include "platform/sysutils.h"

namespace {

void Instant(TDateTime t) { std::printf(" %.8f", static_cast<double>(t)); }

void LocalSeconds(const TDayEvent& event, TDateTime local_date) {
  if (event)
    std::printf(" %.1f", static_cast<double>((*event - local_date) * 86400));
  else
    std::printf(" -");
}

int Usage() {
  std::fprintf(stderr, "usage: bench_accuracy_dump phases|seasons|sun|moon|moondistance|calendar ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const char* what = argv[1];
  try {
    if (std::strcmp(what, "phases") == 0) {
      const TDateTime end = EncodeDate(std::atoi(argv[3]) + 1, 1, 1);
      for (const TMoonPhase phase : {TMoonPhase::NewMoon, TMoonPhase::FullMoon}) {
        for (TDateTime d = EncodeDate(std::atoi(argv[2]), 1, 1);;) {
          const TDateTime t = NextPhase(phase, d);
          if (t >= end) break;
          std::printf("%c", phase == TMoonPhase::NewMoon ? 'N' : 'F');
          Instant(t);
          std::printf("\n");
          d = t + 1;
        }
      }
    } else if (std::strcmp(what, "seasons") == 0) {
      for (int year = std::atoi(argv[2]); year <= std::atoi(argv[3]); ++year) {
        std::printf("%d", year);
        for (const TSeason season : {TSeason::Spring, TSeason::Summer, TSeason::Autumn, TSeason::Winter})
          Instant(SeasonStart(year, season));
        std::printf("\n");
      }
    } else if ((std::strcmp(what, "sun") == 0 || std::strcmp(what, "moon") == 0) && argc == 7) {
      const TRiseSetBody body = std::strcmp(what, "sun") == 0 ? TRiseSetBody::Sun : TRiseSetBody::Moon;
      const long double latitude = std::atof(argv[2]), longitude = std::atof(argv[3]);
      const int step = std::atoi(argv[6]);
      const TDateTime end = EncodeDate(std::atoi(argv[5]) + 1, 1, 1);
      for (TDateTime day = EncodeDate(std::atoi(argv[4]), 1, 1); day < end; day += step) {
        std::printf("%.0f", static_cast<double>(day));
        for (int event = 0; event < 2; ++event) {
          try {
            Instant(RiseSetTransit(body, event, day, latitude, longitude));
          } catch (const std::exception&) {
            std::printf(" -");
          }
        }
        std::printf("\n");
      }
    } else if (std::strcmp(what, "moondistance") == 0 && argc == 5) {
      const TDateTime end = EncodeDate(std::atoi(argv[3]) + 1, 1, 1);
      const double step = std::atof(argv[4]) / 24;
      for (TDateTime t = EncodeDate(std::atoi(argv[2]), 1, 1); t < end; t += step) {
        Instant(t);
        std::printf(" %.3f\n", static_cast<double>(MoonDistance(t)));
      }
    } else if (std::strcmp(what, "calendar") == 0 && argc == 6) {
      TLunarCalendar calendar({std::atof(argv[2]), std::atof(argv[3])}, SystemCalendarZone());
      const TDateTime end = EncodeDate(std::atoi(argv[5]) + 1, 1, 1);
      for (TDateTime date = EncodeDate(std::atoi(argv[4]), 1, 1); date < end; date += 1) {
        int year = 0, month = 0, day = 0;
        DecodeDate(date, year, month, day);
        const TCalendarDayDetails d = calendar.Day(year, month, day);
        std::printf("%04d-%02d-%02d", year, month, day);
        for (const TDayEvent& e :
             {d.Astronomical.Dawn, d.Nautical.Dawn, d.Civil.Dawn, d.SunRise, d.SunTransit, d.SunSet, d.Civil.Dusk,
              d.Nautical.Dusk, d.Astronomical.Dusk, d.MoonRise, d.MoonTransit, d.MoonSet})
          LocalSeconds(e, d.LocalDate);
        std::printf(" %.1f\n", static_cast<double>(d.DayLengthHours * 3600));
      }
    } else {
      return Usage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_accuracy_dump: %s\n", e.what());
    return 1;
  }
  return 0;
}
