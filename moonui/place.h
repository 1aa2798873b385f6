// The More Data window's place: what the user types into the window, what
// the settings file keeps under Location, what `orvale more` reads back.
#pragma once

#include <string>

struct TMoreDataPlace {
  std::string Name;   // Location Name
  int Longitude = 0;  // Location Longitude, whole degrees WEST of Greenwich
  int Latitude = 0;   // Location Latitude, whole degrees north
};
