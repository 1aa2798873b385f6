// How both astronomy windows write an instant.
#pragma once

#include <string>

#include "platform/sysutils.h"

// "14:05 UTC 5 March 1999"
std::string FormatEventTime(TDateTime t, const TFormatSettings& settings = FormatSettings());
// "14:05:09 5 March 1999"
std::string FormatClockTime(TDateTime t, const TFormatSettings& settings = FormatSettings());
