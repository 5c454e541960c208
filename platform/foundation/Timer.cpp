/*
 * Runs a block on the main run loop after a delay, once or at a fixed interval. A scheduled timer
 * holds itself in selfHold_ while posted ticks capture only a weak pointer, so it lives until
 * invalidateLocked hands that hold back, to be dropped after the lock is released. State changes
 * happen under mutex_, and each tick takes the block out before running it unlocked, so the block
 * may invalidate or fire its own timer.
 */
#include "platform/foundation/Timer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace foundation {

Timer::Timer(double interval, bool repeats, TimerBlock block)
    : interval_(interval > 0 ? interval : 0.0001), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                             TimerBlock block) {
  auto t = std::make_shared<Timer>(interval, repeats, std::move(block));
  // The lock is held while the first tick is posted, so a tick on the main loop cannot read due_
  // or pendingId_ until both are set.
  std::lock_guard lock(t->mutex_);
  t->selfHold_ = t;
  t->due_ = RunLoop::main().now() + t->interval_;
  t->scheduleLocked(t->interval_);
  return t;
}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                             std::function<void()> block) {
  return scheduledTimerWithTimeInterval(interval, repeats, [b = std::move(block)](Timer&) { b(); });
}

void Timer::scheduleLocked(double delay) {
  std::weak_ptr<Timer> weak = weak_from_this();
  pendingId_ = RunLoop::main().postAfter(delay, [weak] {
    if (auto t = weak.lock()) t->tick();
  });
}

std::shared_ptr<Timer> Timer::invalidateLocked() {
  valid_ = false;
  if (pendingId_) RunLoop::main().cancel(pendingId_);
  pendingId_ = 0;
  return std::move(selfHold_);
}

void Timer::tick() {
  // keep holds the timer alive through the block even when invalidation drops selfHold_ meanwhile.
  auto keep = shared_from_this();
  TimerBlock b;
  std::shared_ptr<Timer> release;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    pendingId_ = 0;
    if (repeats_) {
      // Skip the ticks that were missed while the loop was busy.
      double now = RunLoop::main().now();
      double next = due_ + interval_;
      // Example: due 10, interval 2, now 15.5: next 12 is already past, so floor(5.5 / 2) + 1 = 3
      // intervals give 16, posted 0.5 seconds out.
      if (next <= now) next = due_ + interval_ * (std::floor((now - due_) / interval_) + 1);
      due_ = next;
      scheduleLocked(next - now);
      b = block_;  // the block may invalidate the timer, which drops block_
    } else {
      b = std::move(block_);
      release = invalidateLocked();
    }
  }
  if (b) b(*this);
}

void Timer::invalidate() {
  std::shared_ptr<Timer> release;
  TimerBlock dropped;  // destroyed unlocked: what it captured may call back into this timer
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    release = invalidateLocked();
    dropped = std::move(block_);
  }
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

void Timer::fire() {
  auto keep = shared_from_this();
  TimerBlock b;
  std::shared_ptr<Timer> release;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    // A manual fire of a repeating timer leaves its due time and pending tick as they are.
    if (repeats_) {
      b = block_;
    } else {
      b = std::move(block_);
      release = invalidateLocked();
    }
  }
  if (b) b(*this);
}

}  // namespace foundation
