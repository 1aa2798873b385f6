// The place that the More Data window saved in the settings file.
#pragma once

// Latitude and longitude (whole degrees north and west) of the settings
// file's Location section, in the file the tray program uses; 0 and 0
// when there is none.
void LoadSavedLocation(int& latitude, int& longitude);

// The same with the name, and whether it is a place somebody gave (not the
// window's unnamed 0/0, which closing it writes unasked).
struct TMoreDataPlace;
bool LoadSavedPlace(TMoreDataPlace& place);
