#include "platform/foundation/Shutdown.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace foundation {

namespace {
std::atomic<bool> gShuttingDown{false};

struct Registry {
  std::mutex mutex;
  std::vector<std::pair<std::mutex*, std::condition_variable*>> waits;
};

// Never destroyed: waits may still be registered while statics go away.
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}
}  // namespace

bool Shutdown::inProgress() { return gShuttingDown.load(); }

void Shutdown::begin() {
  Registry& r = registry();
  // Holding the registry keeps every registered wait alive until it has been woken.
  std::lock_guard lock(r.mutex);
  gShuttingDown = true;
  for (auto [mutex, cv] : r.waits) {
    { std::lock_guard waiter(*mutex); }
    cv->notify_all();
  }
}

void Shutdown::resetForTesting() { gShuttingDown = false; }

Shutdown::Watch::Watch(std::mutex& mutex, std::condition_variable& cv) : mutex_(mutex), cv_(cv) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.waits.emplace_back(&mutex_, &cv_);
}

Shutdown::Watch::~Watch() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = std::find(r.waits.begin(), r.waits.end(), std::make_pair(&mutex_, &cv_));
  if (it != r.waits.end()) r.waits.erase(it);
}

}  // namespace foundation
