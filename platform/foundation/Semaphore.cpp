/*
 * Counts permits. Under the virtual clock a waiter drives the main run loop one step at a time
 * until a permit appears. Under the real clock it sleeps on the condition variable. Once shutdown
 * has begun, both paths answer false.
 */
#include "platform/foundation/Semaphore.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Shutdown.h"

namespace foundation {

Semaphore::Semaphore(long count) : count_(count) {
  if (count < 0) {
    std::fprintf(stderr, "Semaphore: negative count %ld\n", count);
    std::abort();
  }
}

bool Semaphore::wait() {
  RunLoop& loop = RunLoop::main();
  if (loop.isVirtual()) {
    while (true) {
      if (Shutdown::inProgress()) return false;
      {
        // The lock is dropped before runOnce, because the task that runOnce runs may call signal,
        // which takes this same mutex.
        std::lock_guard lock(mutex_);
        if (count_ > 0) {
          --count_;
          return true;
        }
      }
      if (!loop.runOnce()) {
        std::fprintf(stderr, "deadlock: semaphore wait with no permit and nothing left to run\n");
        std::abort();
      }
    }
  }
  // Registered before the lock is taken, as Watch requires, so that Shutdown::begin can wake this
  // sleep.
  Shutdown::Watch watch(mutex_, cv_);
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [&] { return count_ > 0 || Shutdown::inProgress(); });
  if (Shutdown::inProgress()) return false;
  --count_;
  return true;
}

bool Semaphore::waitFor(double seconds) {
  RunLoop& loop = RunLoop::main();
  if (loop.isVirtual()) {
    double end = loop.now() + seconds;
    while (true) {
      if (Shutdown::inProgress()) return false;
      {
        std::lock_guard lock(mutex_);
        if (count_ > 0) {
          --count_;
          return true;
        }
      }
      // The time-out is judged after the count, so a permit that arrives as the clock reaches end
      // is still taken; starting at now 10, waitFor(2) stops at 12.
      if (loop.now() >= end || !loop.runOnce()) return false;
    }
  }
  Shutdown::Watch watch(mutex_, cv_);
  std::unique_lock lock(mutex_);
  if (!cv_.wait_for(lock, std::chrono::duration<double>(seconds),
                    [&] { return count_ > 0 || Shutdown::inProgress(); }) ||
      Shutdown::inProgress()) {
    return false;
  }
  --count_;
  return true;
}

void Semaphore::signal() {
  {
    std::lock_guard lock(mutex_);
    ++count_;
  }
  cv_.notify_one();
}

long Semaphore::available() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace foundation
