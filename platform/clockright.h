// The right to set the PC clock on Windows. The system keeps it
// (SeSystemtimePrivilege) in a process's token, switched off until the
// program switches it on; a normal account has none, and neither has an
// administrator's program under User Account Control unless it was started
// "as administrator".
#pragma once

#include <string>

// The name of the ESystemClockError for an account without the right: the
// window then offers to set the time as administrator.
inline constexpr char kClockNeedsElevation[] = "orvale.NeedsElevation";

#ifdef _WIN32
// The refusal's text: why, and what to do (lines separated by CR).
std::string ClockNeedsElevationMessage();

// Switches the right on in this process's token. True when the process now
// holds it; false when the account has none (or the token cannot be read).
bool EnableClockRight();

// True when this process runs with an administrator's full token.
bool ProcessIsElevated();

// Throws an ESystemClockError under Wine, where the system's clock is the
// Linux machine's own: the Windows program never sets it (the Linux program
// does, the way that machine sets its clock). Called before every set.
void RefuseUnderWine();

// Throws the ESystemClockError for a set the system refused with `error`
// (GetLastError's): the elevation refusal for a missing right, else the
// system's message.
[[noreturn]] void ThrowClockRefusal(unsigned long error);
#endif
