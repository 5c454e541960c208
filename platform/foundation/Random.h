#pragma once
#include <cstdint>

namespace foundation {

// Process-wide random numbers, seeded once per process; thread-safe.
class Random {
 public:
  // Uniform in [0, n); 0 when n is 0.
  static std::uint64_t uniform(std::uint64_t n);
  // Uniform in [0, 1).
  static double unit();
  // Test hook: makes the sequence repeatable.
  static void seed(std::uint64_t s);
};

}  // namespace foundation
