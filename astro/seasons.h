// Equinoxes and solstices (chapter 27).
#pragma once

#include <cstdint>

#include "astro/calendar.h"

// Winter is the December solstice of the year.
enum class TSeason : std::uint8_t { Winter, Spring, Summer, Autumn };

// E_OutOfAlgorithRange outside the years -1000..3000.
TDateTime SeasonStart(std::int32_t year, TSeason season);
