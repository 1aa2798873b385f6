// Solar and lunar eclipses (chapter 54).
#pragma once

#include <cstdint>

#include "astro/calendar.h"

enum class TEclipseKind : std::uint8_t { NoEclipse, Partial, Noncentral, Circular, CircularTotal, Total, HalfShadow };

// Examines the new moon (solar) or full moon (lunar) of the lunation that the
// date selects and replaces the date by its instant.
TEclipseKind EclipseAt(TDateTime& date, bool solar);
// The first new or full moon at or after the date; the date becomes its instant.
TEclipseKind NextEclipse(TDateTime& date, bool solar);
