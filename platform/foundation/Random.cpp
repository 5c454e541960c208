/*
 * One Mersenne Twister engine, seeded from random_device on first use, serves every caller under
 * one mutex.
 */
#include "platform/foundation/Random.h"

#include <mutex>
#include <random>

namespace foundation {

namespace {
std::mutex gMutex;
std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}
}  // namespace

std::uint64_t Random::uniform(std::uint64_t n) {
  if (n == 0) return 0;
  std::lock_guard lock(gMutex);
  // The distribution's bounds are inclusive, hence n - 1; n of 0 returns early because 0 - 1 would
  // wrap.
  return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(engine());
}

double Random::unit() {
  std::lock_guard lock(gMutex);
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine());
}

void Random::seed(std::uint64_t s) {
  std::lock_guard lock(gMutex);
  engine().seed(s);
}

}  // namespace foundation
