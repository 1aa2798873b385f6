// ORVALE_CLOCK chooses where a set of the clock goes: "readonly" reads the
// PC clock and refuses every set with a reason (for trying the program out,
// above all as root, where the real clock would be set without asking);
// nothing (unset or empty) is the real clock. Anything else is refused
// rather than read as nothing: a typo must not switch setting the clock
// back on. The tray program and `orvale time --set` choose alike.
#pragma once

#include <memory>
#include <string>

#include "platform/systemclock.h"

// False, with the line that says why in *refusal, for a value that is
// neither "readonly" nor empty.
bool ClockChoiceKnown(std::string* refusal);

// The read-only clock for ORVALE_CLOCK=readonly, else `real`.
std::unique_ptr<TSystemClock> ChosenClock(std::unique_ptr<TSystemClock> real);
