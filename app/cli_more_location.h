// The place that the More Data window saved in the settings file.
#pragma once

// Latitude and longitude (whole degrees north and west) of the settings
// file's Location section; false when there is none.
bool LoadSavedLocation(int& latitude, int& longitude);
