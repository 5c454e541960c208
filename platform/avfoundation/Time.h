#pragma once
#include <cstdint>

namespace avfoundation {

// A media time as a fraction: value / timescale seconds.
struct Time {
  std::int64_t value = 0;
  std::int32_t timescale = 1;

  static Time makeWithSeconds(double seconds, std::int32_t timescale) {
    return Time{static_cast<std::int64_t>(seconds * timescale), timescale};
  }
  double seconds() const { return timescale > 0 ? static_cast<double>(value) / timescale : 0; }
};

}  // namespace avfoundation
