#include "cli/cli_more_location.h"

#include "app/configpaths.h"
#include "app/settings.h"
#include "platform/profile.h"

void LoadSavedLocation(int& latitude, int& longitude) {
  // A missing file or section reads as 0 and 0, the window's own defaults.
  const TMoreDataPlace location = ReadLocationSettings(TIniFile(FindConfigPaths().SettingsFile));
  latitude = location.Latitude;
  longitude = location.Longitude;
}

bool LoadSavedPlace(TMoreDataPlace& place) {
  place = ReadLocationSettings(TIniFile(FindConfigPaths().SettingsFile));
  return PlaceGiven(place);
}
