// Nanoseconds as seconds for the windows, the command line and the history
// file alike.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sysutils.h"

// Seconds with `decimals` decimals (0 to 9), rounded half to even, the sign
// in front, with the decimal sign of `settings`: 42'000'000 ns with 3 gives
// "0.042", and "0,042" where the locale writes a comma. Whatever people
// read takes the locale's (the default); a file takes kFileNumbers.
std::string SecondsText(std::int64_t ns, int decimals, const TFormatSettings& settings = FormatSettings());
// The same appended to `out`, for a caller that writes many.
void AppendSecondsText(std::string& out, std::int64_t ns, int decimals,
                       const TFormatSettings& settings = FormatSettings());

// Whether SecondsText shows no more than zero ("0.000", "-0.000").
bool SecondsRoundToZero(std::int64_t ns, int decimals);

// What files are written with: a point, in every locale.
extern const TFormatSettings kFileNumbers;
