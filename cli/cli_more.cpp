// orvale more: the More Data lines for an instant and a place.
#include <algorithm>
#include <iostream>

#include "cli/cli.h"
#include "cli/cli_more_location.h"
#include "cli/cli_options.h"
#include "moonui/more_data_model.h"

namespace {

// A whole number of degrees within -limit..limit.
bool ParseDegrees(const std::string& text, int limit, int& result) {
  // The last argument refuses a decimal point, so the value is whole and the cast to int loses
  // nothing: "-5" gives -5, "52.9" is refused. On refusal the result keeps its old value.
  const std::optional<double> value = OptionNumber(text, -limit, limit, false);
  if (!value) return false;
  result = static_cast<int>(*value);
  return true;
}

}  // namespace

int RunMoreCommand(const std::vector<std::string>& args) {
  TDateTime at = 0;
  // Flags record what was given, because 0 is itself a valid latitude and longitude and cannot
  // stand for "missing".
  bool have_at = false, have_lat = false, have_lon = false;
  int latitude = 0, longitude = 0;
  TCliOptions options("more");
  options
      .Value("--at", "an instant, YYYY-MM-DDTHH:MM:SSZ",
             [&](const std::string& value) -> std::string {
               if (!ParseUtcInstant(value, at)) return "--at takes YYYY-MM-DDTHH:MM:SSZ, not '" + value + "'";
               // The seasons of 1582 and every instant before the Gregorian
               // calendar come out as 1899-12-30: lines without meaning.
               if (at < EncodeDate(1583, 1, 1))
                 return value + " is out of range of the algorithm (the year must lie after 1582)";
               have_at = true;
               return {};
             })
      .Value("--lat", "whole degrees north",
             [&](const std::string& value) -> std::string {
               if (!ParseDegrees(value, 90, latitude))
                 return "--lat takes whole degrees north from -90 to 90, not '" + value + "'";
               have_lat = true;
               return {};
             })
      .Value("--lon", "whole degrees west", [&](const std::string& value) -> std::string {
        if (!ParseDegrees(value, 180, longitude))
          return "--lon takes whole degrees west from -180 to 180, not '" + value + "'";
        have_lon = true;
        return {};
      });
  if (const auto usage = options.Parse(args)) return *usage;
  // The settings are read only if a coordinate is missing, and each one is filled in on its own:
  // --lat 50 with a saved place of 60 and 10 computes for 50 north and 10 west.
  if (!have_lat || !have_lon) {
    int saved_latitude = 0, saved_longitude = 0;
    LoadSavedLocation(saved_latitude, saved_longitude);
    // The window's fields clamp what they are given.
    if (!have_lat) latitude = std::clamp(saved_latitude, -90, 90);
    if (!have_lon) longitude = std::clamp(saved_longitude, -180, 180);
  }
  // Read after parsing, so the clock is consulted only when no --at was taken.
  if (!have_at) at = UtcNow();

  TMoreDataModel model;
  try {
    // All the computing happens before the first line is printed, so an exception here leaves
    // standard output empty.
    model.Refresh(at, 0, latitude, longitude);
  } catch (const std::exception& e) {
    std::cerr << "orvale more: " << e.what() << "\n";
    return kExitFailure;
  }
  // The cast relies on the TMoreDataRow values running from 0 to kMoreDataRowCount - 1 without
  // gaps, in the order in which they are printed.
  for (std::size_t row = 0; row < kMoreDataRowCount; ++row)
    std::cout << model.Line(static_cast<TMoreDataRow>(row)) << "\n";
  return kExitOk;
}
