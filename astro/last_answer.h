// The last answer of a function of the instant alone, kept per thread: a
// moon window's tick asks for the same instant's positions several times
// (distance, age, phase, diameters), each a long series of sines.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/sysutils.h"

template <class TAnswer>
class TLastAnswer {
public:
  // The answer for t: computed, or the one kept for the same instant (to
  // the bit, so a NaN or a -0 is never taken for another).
  template <class F>
  const TAnswer& Get(TDateTime t, F compute) {
    const auto key = std::bit_cast<std::uint64_t>(t);
    if (!valid_ || key != key_) {
      answer_ = compute();
      key_ = key;
      valid_ = true;
    }
    return answer_;
  }

private:
  bool valid_ = false;
  std::uint64_t key_ = 0;
  TAnswer answer_{};
};
