/*
 * Turns on the process's right to set the clock, and when a clock change is refused works out why
 * and throws the matching message. EnableClockRight reports whether the right could be switched on
 * in the process token. ThrowClockRefusal takes an error code and, for a missing privilege, asks
 * ClockRightLack for the cause, which it reads from the token's elevation type and
 * ProcessIsElevated; ClockRightLackMessage then words it. The functions share no state: each token
 * query opens the process token anew and closes it on return.
 */
#include <windows.h>

#include "platform/clockright.h"
#include "platform/systemclock.h"
#include "platform/texts.h"
#include "platform/winapi.h"

namespace {

// Owns one token handle, so that the early returns below close it. Copying is deleted because two
// owners would close the same handle twice.
struct TToken {
  HANDLE handle = nullptr;
  TToken() = default;
  TToken(const TToken&) = delete;
  TToken& operator=(const TToken&) = delete;
  ~TToken() {
    if (handle) CloseHandle(handle);
  }
};

}  // namespace

TClockRightLack ClockRightLack() {
  TToken token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token.handle)) return TClockRightLack::Account;
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  // A limited token is the filtered half of an administrator's split one, so the same user can get
  // the full rights by consenting. A failed query falls through to the elevation test.
  if (GetTokenInformation(token.handle, TokenElevationType, &type, sizeof type, &size) &&
      type == TokenElevationTypeLimited)
    return TClockRightLack::Limited;
  // An elevated process that was still refused cannot gain by elevation, hence Policy; any other
  // gets Account.
  return ProcessIsElevated() ? TClockRightLack::Policy : TClockRightLack::Account;
}

std::string ClockRightLackMessage(TClockRightLack lack) {
  switch (lack) {
    case TClockRightLack::Limited:
      return Translated("ClockRight",
                        "Windows runs Orvale with the limited rights of User Account Control, and those do not "
                        "include setting the clock.") +
             "\r" +
             Translated("ClockRight",
                        "Choose \"Set Time as administrator\" and confirm in the prompt, or run \"orvale time "
                        "HOST --set\" from a command prompt run as administrator.");
    case TClockRightLack::Account:
      return Translated("ClockRight",
                        "This account may not set the clock: Windows gives the right to change the system time to "
                        "administrators only.") +
             "\r" +
             Translated("ClockRight",
                        "Choose \"Set Time as administrator\" and give an administrator's name and password in the "
                        "prompt, or ask an administrator to run \"orvale time HOST --set\" from a command prompt run "
                        "as administrator.");
    case TClockRightLack::Policy:
      break;
  }
  return Translated("ClockRight",
                    "Even run as administrator, this account lacks the right to change the system time: a policy "
                    "of this PC takes it away.") +
         "\r" +
         Translated("ClockRight",
                    "Ask whoever manages this PC to give it back (Local Security Policy, \"Change the system "
                    "time\").");
}

bool EnableClockRight() {
  TToken token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token.handle)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (!LookupPrivilegeValueW(nullptr, SE_SYSTEMTIME_NAME, &privileges.Privileges[0].Luid)) return false;
  // Succeeds also when the token lacks the right; then it says so.
  if (!AdjustTokenPrivileges(token.handle, FALSE, &privileges, 0, nullptr, nullptr)) return false;
  // The call's success alone proves nothing, so the last error decides. It must be read before any
  // other API call; the return value is formed before the token's destructor closes the handle.
  return GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

bool ProcessIsElevated() {
  TToken token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token.handle)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!GetTokenInformation(token.handle, TokenElevation, &elevation, sizeof elevation, &size)) return false;
  return elevation.TokenIsElevated != 0;
}

void ThrowClockRefusal(unsigned long error) {
  // Only a missing privilege has a cause to look up; another error keeps the system's own text.
  if (error != ERROR_PRIVILEGE_NOT_HELD) throw ESystemClockError(SystemErrorMessage(error));
  const TClockRightLack lack = ClockRightLack();
  // Run as administrator already: asking again gives nothing more.
  if (lack == TClockRightLack::Policy) throw ESystemClockError(ClockRightLackMessage(lack));
  throw ESystemClockError(ClockRightLackMessage(lack), kClockNeedsElevation);
}

void RefuseUnderWine() {
  if (!RunsUnderWine()) return;
  throw ESystemClockError(Translated("ClockRight",
                                     "Under Wine this program does not set the clock: it is the Linux machine's own. "
                                     "Set it with the Linux program."));
}
