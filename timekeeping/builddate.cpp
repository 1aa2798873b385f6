/*
 * Holds the build's date text to YYYY-MM-DD at compile time, then cuts year, month and day out of
 * it by position; the conversion tests no digits itself and relies on that check.
 */
#include "timekeeping/builddate.h"

#ifndef ORVALE_BUILD_DATE
#error "ORVALE_BUILD_DATE is set by the build"
#endif

namespace {

// A wrong character returns at once, so a text that is too short stops at its terminator and is
// not read beyond it.
constexpr bool IsDate(const char* text) {
  for (int i = 0; i < 10; ++i) {
    const char c = text[i];
    if (i == 4 || i == 7) {
      if (c != '-') return false;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return text[10] == '\0';
}
static_assert(IsDate(ORVALE_BUILD_DATE), "ORVALE_BUILD_DATE must be YYYY-MM-DD");

constexpr int Number(const char* text, int from, int count) {
  int value = 0;
  for (int i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

const char* ProgramBuildDateText() { return ORVALE_BUILD_DATE; }

TDateTime ProgramBuildDate() {
  static const TDateTime date =
      EncodeDate(Number(ORVALE_BUILD_DATE, 0, 4), Number(ORVALE_BUILD_DATE, 5, 2), Number(ORVALE_BUILD_DATE, 8, 2));
  return date;
}
