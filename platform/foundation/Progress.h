#pragma once
#include <cstdint>

namespace foundation {

// Units done out of a total; a total of 0 or less means nothing is known yet.
struct Progress {
  std::int64_t completedUnitCount = 0;
  std::int64_t totalUnitCount = 0;

  double fractionCompleted() const {
    if (totalUnitCount <= 0) return 0.0;
    return static_cast<double>(completedUnitCount) / static_cast<double>(totalUnitCount);
  }
  bool isFinished() const { return totalUnitCount > 0 && completedUnitCount >= totalUnitCount; }
};

}  // namespace foundation
