#pragma once
#include <condition_variable>
#include <mutex>

namespace foundation {

// The process is ending. From `begin` on no queue takes new work, and every blocking wait (a semaphore, a
// synchronous dispatch, a synchronous request) gives up with a "shutting down" answer instead of waiting for
// answers that the stopped main loop will never deliver.
class Shutdown {
 public:
  static bool inProgress();
  // Idempotent. Wakes every wait registered by a Watch.
  static void begin();
  // Test hook: the process runs again.
  static void resetForTesting();

  // Registers a blocked wait for as long as it lives: `begin` takes `mutex` and notifies `cv`, so the wake is
  // not lost between the waiter's check of `inProgress` and its sleep. Create it before locking `mutex`.
  class Watch {
   public:
    Watch(std::mutex& mutex, std::condition_variable& cv);
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

   private:
    std::mutex& mutex_;
    std::condition_variable& cv_;
  };
};

}  // namespace foundation
