// The tray icon's tooltip: one line for each thing the program has to tell
// at a glance, the most urgent first. Everything that goes into the tooltip
// is put together here, so the parts never overwrite one another.
#pragma once

#include <string>

class TAlarm;

// A ringing alarm's line ("Your alarm clock is ringing (07:30:00)") first,
// then `check` (the background check's "Clock 0.042 s slow (NTP Pool, 10
// minutes ago)"), then `moon` (the moon's phase at a glance); empty ones
// left out. Empty when there is nothing to tell.
std::string TrayTooltip(const TAlarm& alarm, const std::string& moon = {}, const std::string& check = {});
