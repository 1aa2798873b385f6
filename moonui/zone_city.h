// The principal city of a time zone, from the zone database's table of
// zones (zone1970.tab): what the lunar calendar offers as the place when
// none has been saved yet.
#pragma once

#include <optional>
#include <string>

struct TZoneCity {
  std::string Name;  // "Berlin", from the zone's name
  double Latitude;   // degrees north
  double Longitude;  // degrees WEST, as the More Data window takes it
};

// The zone's row of the table's text; nothing for a zone it does not list
// or a row whose coordinates do not parse.
std::optional<TZoneCity> FindZoneCity(const std::string& table, const std::string& zone);
// The same from the system's table (/usr/share/zoneinfo, or TZDIR).
std::optional<TZoneCity> SystemZoneCity(const std::string& zone);
// The place in the More Data window's whole degrees.
int WholeDegrees(double degrees);
