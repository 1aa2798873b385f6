// Helpers for checking the engine against the worked examples of Jean
// Meeus, "Astronomical Algorithms" (2nd edition, 1998), to the digits the
// book prints; each test names its example's chapter.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/sysutils.h"
#include "support/digits.h"

namespace orvale_test {

inline TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, 0);
}

// "24.12.1999 18:00:00.300", the clock's own date and time forms; the
// milliseconds may be left out.
inline TDateTime At(const char* text) {
  int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (std::sscanf(text, "%d.%d.%d %d:%d:%d.%d", &d, &mo, &y, &h, &mi, &s, &ms) < 6) ADD_FAILURE() << text;
  return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

// An instant to the nearest second, as the worked examples print it.
inline std::string ToSecond(TDateTime t) {
  return FormatDateTime("yyyy-mm-dd hh:nn:ss", std::nearbyint(t * 86400.0) / 86400.0, TFormatSettings::English());
}

// One computed figure and the digits the example prints for it.
struct Figure {
  const char* what;
  long double value;
  const char* printed;
};

inline void ExpectFigures(const char* example, std::initializer_list<Figure> figures) {
  for (const Figure& f : figures) EXPECT_TRUE(MatchesFigure(f.value, f.printed)) << example << ": " << f.what;
}

}  // namespace orvale_test
