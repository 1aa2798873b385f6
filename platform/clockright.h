// The right to set the PC clock on Windows. The system keeps it
// (SeSystemtimePrivilege) in a process's token, switched off until the
// program switches it on; a normal account has none, and neither has an
// administrator's program under User Account Control unless it was started
// "as administrator".
#pragma once

#include <string>

// The name of the ESystemClockError for an account without the right that
// running as administrator may give: the window then offers to set the
// time as administrator.
inline constexpr char kClockNeedsElevation[] = "orvale.NeedsElevation";

#ifdef _WIN32
// Why a process lacks the right, as its token says.
enum class TClockRightLack {
  // An administrator's program with User Account Control's limited rights.
  Limited,
  // An account that is no administrator (or User Account Control is off).
  Account,
  // Run as administrator and still without it: a policy took it away.
  Policy,
};

// What this process's token says: Limited, Account or Policy.
TClockRightLack ClockRightLack();

// The refusal's text for a lack: why, and what to do (lines separated by
// CR).
std::string ClockRightLackMessage(TClockRightLack lack);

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
// (GetLastError's): for a missing right the lack's text, named
// kClockNeedsElevation where running as administrator can help; else the
// system's message.
[[noreturn]] void ThrowClockRefusal(unsigned long error);
#endif
