#pragma once
#include <condition_variable>
#include <mutex>

namespace foundation {

// A counting semaphore. Under the virtual clock a wait with no permit keeps the run loop going (tasks, due
// timers, arriving network completions) until a permit arrives, and fails loudly with "deadlock" when nothing
// can progress. Once the process shuts down no permit is handed out: every wait answers false at once.
class Semaphore {
 public:
  explicit Semaphore(long count);
  // True with a permit taken; false when the process is shutting down.
  bool wait();
  // Waits at most `seconds` (on the run-loop clock); false on time-out or shutdown.
  bool waitFor(double seconds);
  void signal();
  long available() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  long count_;
};

}  // namespace foundation
