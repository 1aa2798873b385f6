/*
 * Finds the city and coordinates that a zone table gives for a time zone. SystemZoneCity reads the
 * system's table into memory and passes it to FindZoneCity, which scans it row by row and has
 * ReadCoordinate parse the latitude, then the longitude right after it. Failures come back as an
 * empty optional.
 */
#include "moonui/zone_city.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/sysutils.h"

namespace {

// One ISO 6709 part: sign, then DDMM[SS] (latitude) or DDDMM[SS]
// (longitude) digits. Returns the characters read, 0 when malformed.
std::size_t ReadCoordinate(const std::string& text, std::size_t at, int degree_digits, double limit, double& value) {
  if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return 0;
  const double sign = text[at] == '-' ? -1 : 1;
  std::size_t end = at + 1;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  const std::size_t digits = end - at - 1;
  const auto d = static_cast<std::size_t>(degree_digits);
  // Either minutes alone or minutes and seconds follow the degrees: a latitude has 4 or 6 digits,
  // a longitude 5 or 7.
  if (digits != d + 2 && digits != d + 4) return 0;
  const auto number = [&](std::size_t from, std::size_t count) { return std::stoi(text.substr(from, count)); };
  const int degrees = number(at + 1, d);
  const int minutes = number(at + 1 + d, 2);
  const int seconds = digits == d + 4 ? number(at + 3 + d, 2) : 0;
  if (minutes > 59 || seconds > 59) return 0;
  // "+5230" gives 52 + 30 / 60 = 52.5. The value is written before the limit check, so callers
  // must test the returned count first.
  value = sign * (degrees + minutes / 60.0 + seconds / 3600.0);
  if (std::fabs(value) > limit) return 0;
  return end - at;
}

}  // namespace

std::optional<TZoneCity> FindZoneCity(const std::string& table, const std::string& zone) {
  if (zone.empty()) return std::nullopt;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    // codes TAB coordinates TAB zone [TAB comments]
    const std::size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos) continue;
    const std::size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) continue;
    std::size_t tab3 = line.find('\t', tab2 + 1);
    if (tab3 == std::string::npos) tab3 = line.size();
    std::string name = line.substr(tab2 + 1, tab3 - tab2 - 1);
    // getline removes only the line feed, so a CRLF table leaves a carriage return on the last
    // field.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name != zone) continue;
    const std::string coordinates = line.substr(tab1 + 1, tab2 - tab1 - 1);
    double latitude = 0, east = 0;
    const std::size_t n = ReadCoordinate(coordinates, 0, 2, 90, latitude);
    // The longitude must use up the rest: in "+5230+01322" the latitude takes 5 characters and the
    // longitude the other 6. A bad row for the zone ends the search.
    if (n == 0 || ReadCoordinate(coordinates, n, 3, 180, east) != coordinates.size() - n) return std::nullopt;
    // Without a slash, rfind's npos + 1 wraps to 0 and the whole name is kept.
    std::string city = zone.substr(zone.rfind('/') + 1);
    for (char& c : city)
      if (c == '_') c = ' ';
    // The table counts east as positive, the result west; the test for 0 avoids a negative zero.
    return TZoneCity{city, latitude, east == 0 ? 0 : -east};
  }
  return std::nullopt;
}

std::optional<TZoneCity> SystemZoneCity(const std::string& zone) {
  const char* dir = std::getenv("TZDIR");
  std::ifstream file(std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/zone1970.tab");
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return FindZoneCity(text.str(), zone);
}

// The cast alone would cut the fraction, making 52.9 into 52.
int WholeDegrees(double degrees) { return static_cast<int>(Round(degrees)); }
