#include <windows.h>

#include "platform/clockright.h"
#include "platform/systemclock.h"

TDateTime TLocalTimeClock::Now() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return EncodeDate(st.wYear, st.wMonth, st.wDay) + EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

void TLocalTimeClock::SetLocalDateTime(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond) {
  // First of all: under Wine nothing may reach the system, not even a
  // refusal of the fields.
  RefuseUnderWine();
  CheckLocalDateTime(year, month, day, hour, minute, second, millisecond);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  st.wMilliseconds = static_cast<WORD>(millisecond);
  // Date and time of day in one call, so no midnight falls between them.
  if (!SetLocalTime(&st)) ThrowClockRefusal(GetLastError());
}
