#include "app/settings.h"

void ReadMainWindowSettings(const TIniFile&, TSettings&) {}
void ReadClockWindowSettings(const TIniFile&, TSettings&) {}
void WriteSettings(TIniFile&, const TSettings&) {}
TLocationSettings ReadLocationSettings(const TIniFile&) { return {}; }
void WriteLocationSettings(TIniFile&, const TLocationSettings&) {}
