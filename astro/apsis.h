// Perigee and apogee of the moon (chapter 50).
#pragma once

#include "astro/calendar.h"

TDateTime ApsisInstant(bool apogee, TDateTime date);
TDateTime NextPerigee(TDateTime date);
TDateTime NextApogee(TDateTime date);
