// The astronomy engine: stateless routines after Meeus, "Astronomical
// Algorithms" (2nd ed.), in universal time without delta T.
#pragma once

#include "astro/apsis.h"
#include "astro/calendar.h"
#include "astro/eclipse.h"
#include "astro/moonage.h"
#include "astro/moonphase.h"
#include "astro/moonposition.h"
#include "astro/risesettransit.h"
#include "astro/seasons.h"
#include "astro/sun.h"
