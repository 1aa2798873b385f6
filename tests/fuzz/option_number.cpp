// The command line's numbers (--lat, --lon, --timeout): whatever is typed,
// a number is taken only as written (sign, digits, one point) and within
// its bounds, and means the same as the digits say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/cli_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool decimals : {true, false}) {
    const std::optional<double> value = OptionNumber(text, -180, 180, decimals);
    if (!value) continue;
    if (*value < -180 || *value > 180) std::abort();
    std::size_t points = 0, digits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9')
        ++digits;
      else if (c == '.')
        ++points;
      else if (!(i == 0 && (c == '-' || c == '+')))
        std::abort();
    }
    if (digits == 0 || points > (decimals ? 1u : 0u)) std::abort();
    // The same digits with the C library's own reading in the C locale.
    if (std::strtod(text.c_str(), nullptr) != *value) std::abort();
  }
  return 0;
}
