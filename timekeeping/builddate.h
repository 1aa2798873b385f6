// The program's build date: no server time before it can be true, and a PC
// clock before it has lost its time (a dead clock battery).
#pragma once

#include "platform/sysutils.h"

// "YYYY-MM-DD", fixed when the build is configured: SOURCE_DATE_EPOCH when
// set, else the date of the commit built, else the day of the configure; so
// the same sources build the same program.
const char* ProgramBuildDateText();
// That date, 00:00 local time.
TDateTime ProgramBuildDate();
