// Comparing a computed value with a figure printed to a given number of
// decimals: the value, rounded to as many decimals as the figure shows,
// must read exactly as the figure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace orvale_test {

inline std::string FixedDigits(long double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*Lf", decimals, value);
  std::string s = buf;
  if (s == "-" + std::string(s.size() - 1, '0')) return s.substr(1);  // never "-0.000"
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) return s.substr(1);
  return s;
}

inline int DecimalsOf(const std::string& figure) {
  const auto dot = figure.find('.');
  return dot == std::string::npos ? 0 : static_cast<int>(figure.size() - dot - 1);
}

// EXPECT_TRUE(MatchesFigure(x, "197.693195")).
inline ::testing::AssertionResult MatchesFigure(long double value, const std::string& figure) {
  const std::string got = FixedDigits(value, DecimalsOf(figure));
  if (got == figure) return ::testing::AssertionSuccess();
  char full[64];
  std::snprintf(full, sizeof full, "%.12Lf", value);
  return ::testing::AssertionFailure() << "expected " << figure << ", got " << got << " (" << full << ")";
}

}  // namespace orvale_test
