// Phase instants and lunations (chapter 49).
#pragma once

#include <cstdint>

#include "astro/calendar.h"

enum class TMoonPhase : std::uint8_t { NewMoon, FirstQuarter, FullMoon, LastQuarter };

// Mean elements of the phase in the lunation that the date selects. Angles
// are in degrees and not reduced. T is k / 1236.85.
void MeanPhaseElements(TMoonPhase phase, TDateTime date, Extended& k, Extended& JDE, Extended& M, Extended& Mprime,
                       Extended& F, Extended& Omega, Extended& E);
// The same for lunation n itself (k = n + phase / 4).
void MeanPhaseElementsOfLunation(TMoonPhase phase, std::int32_t n, Extended& k, Extended& JDE, Extended& M,
                                 Extended& Mprime, Extended& F, Extended& Omega, Extended& E);
// The lunation n that a date selects.
std::int32_t LunationIndex(TDateTime date);

TDateTime PhaseInstant(TMoonPhase phase, TDateTime date);
TDateTime PreviousPhase(TMoonPhase phase, TDateTime date);
TDateTime NextPhase(TMoonPhase phase, TDateTime date);
// Lunation 1 began with the new moon of 1923-01-17.
std::int32_t LunationNumber(TDateTime date);
