// Nanoseconds as seconds for the windows, the command line and the history
// file alike.
#pragma once

#include <cstdint>
#include <string>

// Seconds with `decimals` decimals (3, or 6 for microseconds), rounded half to even, the sign
// in front: 42'000'000 ns with 3 gives "0.042"; `decimal` the decimal sign.
std::string SecondsText(std::int64_t ns, int decimals, const std::string& decimal = ".");
