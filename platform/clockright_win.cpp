#include <windows.h>

#include "platform/clockright.h"
#include "platform/systemclock.h"
#include "platform/texts.h"
#include "platform/winapi.h"

namespace {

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

std::string ClockNeedsElevationMessage() {
  return Translated("ClockRight",
                    "This account may not set the clock: Windows lets only administrators set it, and with User "
                    "Account Control only a program run as administrator.") +
         "\r" +
         Translated("ClockRight",
                    "Choose \"Set Time as administrator\", or run \"orvale time HOST --set\" from a command prompt "
                    "run as administrator.");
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
  if (error == ERROR_PRIVILEGE_NOT_HELD) throw ESystemClockError(ClockNeedsElevationMessage(), kClockNeedsElevation);
  throw ESystemClockError(SystemErrorMessage(error));
}

void RefuseUnderWine() {
  if (!RunsUnderWine()) return;
  throw ESystemClockError(Translated("ClockRight",
                                     "Under Wine this program does not set the clock: it is the Linux machine's own. "
                                     "Set it with the Linux program."));
}
