#pragma once
#include <cstdint>
#include <limits>

namespace tesvane {

// Counts read back from storage can hold any integer: stepping one stays inside the integer range.
inline std::int64_t countStep(std::int64_t count, std::int64_t step) {
  std::int64_t out = 0;
  if (__builtin_add_overflow(count, step, &out)) {
    return step > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return out;
}

}  // namespace tesvane
