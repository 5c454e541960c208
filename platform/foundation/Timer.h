#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace foundation {

class Timer;
using TimerBlock = std::function<void(Timer&)>;

// A main-run-loop timer. The run loop keeps the timer and its block until `invalidate()` (a one-shot: until
// fired). A late repeating tick fires once and skips the ticks it missed. Scheduling and invalidation may
// come from any thread while the main loop ticks: the block, the pending tick and the due time change only
// under the lock.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                               TimerBlock block);
  // Convenience for blocks that do not need the timer.
  static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                               std::function<void()> block);

  void invalidate();
  bool isValid() const;
  double timeInterval() const { return interval_; }
  // Test hook: fires now; a one-shot is then spent.
  void fire();

  Timer(double interval, bool repeats, TimerBlock block);

 private:
  void scheduleLocked(double delay);
  // Marks the timer spent and cancels its pending tick; answers the run loop's hold, to be released unlocked.
  std::shared_ptr<Timer> invalidateLocked();
  void tick();
  double interval_;
  bool repeats_;
  TimerBlock block_;
  mutable std::mutex mutex_;
  bool valid_ = true;
  std::uint64_t pendingId_ = 0;
  double due_ = 0;
  // The run loop's hold on the timer: released on invalidate.
  std::shared_ptr<Timer> selfHold_;
};

}  // namespace foundation
