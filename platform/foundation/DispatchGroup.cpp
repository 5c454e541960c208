/*
 * Counts entered work under a mutex and holds notify blocks, each with its queue, until the count
 * falls to zero; at that point all of them are handed to their queues.
 */
#include "platform/foundation/DispatchGroup.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/DispatchQueue.h"

namespace foundation {

void DispatchGroup::enter() {
  std::lock_guard lock(mutex_);
  ++count_;
}

void DispatchGroup::leave() {
  std::vector<std::pair<DispatchQueue*, std::function<void()>>> ready;
  {
    std::lock_guard lock(mutex_);
    if (count_ == 0) {
      std::fprintf(stderr, "DispatchGroup: leave without enter\n");
      std::abort();
    }
    if (--count_ == 0) ready.swap(waiting_);
  }
  // Blocks are posted after the lock is released, so one that calls back into this group cannot
  // deadlock on it.
  for (auto& [q, b] : ready) q->async(std::move(b));
}

void DispatchGroup::notify(DispatchQueue& queue, std::function<void()> block) {
  {
    std::lock_guard lock(mutex_);
    if (count_ > 0) {
      waiting_.emplace_back(&queue, std::move(block));
      return;
    }
  }
  queue.async(std::move(block));
}

long DispatchGroup::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace foundation
