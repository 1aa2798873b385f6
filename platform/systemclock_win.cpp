#include <windows.h>

#include <atomic>

#include "platform/clockright.h"
#include "platform/systemclock.h"
#include "platform/winapi.h"

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 116444736000000000LL;

std::atomic<int> g_set_attempts{0};

using TReadFileTime = void(WINAPI*)(LPFILETIME);

// The clock to the tenth of a microsecond (Windows 8 and later), where the
// plain reading moves only with the timer's tick of up to 15.6 ms: a step
// from that reading would be off by as much.
TReadFileTime PreciseReading() {
  static const TReadFileTime read = [] {
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const FARPROC precise = kernel ? GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime") : nullptr;
    // The one cast a looked-up function needs.
    return precise ? reinterpret_cast<TReadFileTime>(reinterpret_cast<void*>(precise)) : &GetSystemTimeAsFileTime;
  }();
  return read;
}

}  // namespace

TWindowsClock::TWindowsClock(TReadTicks read, TSetUtc set) : read_(std::move(read)), set_(std::move(set)) {}

std::int64_t TWindowsClock::SystemTicks() {
  FILETIME ft{};
  PreciseReading()(&ft);
  return (static_cast<std::int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

unsigned long TWindowsClock::SetSystemUtc(const TUtcFields& utc) {
  // First of all: under Wine nothing may reach the system, not even fields
  // it would refuse.
  RefuseUnderWine();
  g_set_attempts.fetch_add(1);
  // The right is in the token, switched off until a program switches it on.
  if (!EnableClockRight()) return ERROR_PRIVILEGE_NOT_HELD;
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(utc.Year);
  st.wMonth = static_cast<WORD>(utc.Month);
  st.wDay = static_cast<WORD>(utc.Day);
  st.wHour = static_cast<WORD>(utc.Hour);
  st.wMinute = static_cast<WORD>(utc.Minute);
  st.wSecond = static_cast<WORD>(utc.Second);
  st.wMilliseconds = static_cast<WORD>(utc.Millisecond);
  return SetSystemTime(&st) ? 0 : GetLastError();
}

int TWindowsClock::SystemSetAttempts() { return g_set_attempts.load(); }

TDateTime TWindowsClock::Now() { return LocalDateTimeFromUnixNs((read_() - kEpochDifference) * 100); }

void TWindowsClock::StepBy(std::int64_t offset_ns) {
  // One reading, the target in UTC, set at once: the zone and its daylight
  // time play no part in a step.
  std::int64_t target_ns = 0;
  if (!StepTarget((read_() - kEpochDifference) * 100, offset_ns, target_ns))
    throw ESystemClockError("The time to set is out of range");
  const std::int64_t ticks = target_ns / 100 + kEpochDifference;
  FILETIME ft{};
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFF);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  SYSTEMTIME st{};
  if (!FileTimeToSystemTime(&ft, &st)) throw ESystemClockError(SystemErrorMessage(GetLastError()));
  const TUtcFields utc{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
  if (const unsigned long error = set_(utc); error != 0) ThrowClockRefusal(error);
}
