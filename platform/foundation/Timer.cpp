#include "platform/foundation/Timer.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace foundation {

Timer::Timer(double interval, bool repeats, TimerBlock block)
    : interval_(interval > 0 ? interval : 0.0001), repeats_(repeats), block_(std::move(block)) {}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                             TimerBlock block) {
  auto t = std::make_shared<Timer>(interval, repeats, std::move(block));
  t->selfHold_ = t;
  t->due_ = RunLoop::main().now() + t->interval_;
  t->schedule(t->interval_);
  return t;
}

std::shared_ptr<Timer> Timer::scheduledTimerWithTimeInterval(double interval, bool repeats,
                                                             std::function<void()> block) {
  return scheduledTimerWithTimeInterval(interval, repeats, [b = std::move(block)](Timer&) { b(); });
}

void Timer::schedule(double delay) {
  std::weak_ptr<Timer> weak = weak_from_this();
  pendingId_ = RunLoop::main().postAfter(delay, [weak] {
    if (auto t = weak.lock()) t->tick();
  });
}

void Timer::tick() {
  auto keep = shared_from_this();
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    pendingId_ = 0;
  }
  if (repeats_) {
    // Skip the ticks that were missed while the loop was busy.
    double now = RunLoop::main().now();
    double next = due_ + interval_;
    if (next <= now) next = due_ + interval_ * (std::floor((now - due_) / interval_) + 1);
    due_ = next;
    schedule(next - now);
    TimerBlock b = block_;  // the block may invalidate the timer, which drops block_
    if (b) b(*this);
  } else {
    TimerBlock b = std::move(block_);
    invalidate();
    if (b) b(*this);
  }
}

void Timer::invalidate() {
  std::shared_ptr<Timer> release;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    if (pendingId_) RunLoop::main().cancel(pendingId_);
    pendingId_ = 0;
    release = std::move(selfHold_);
  }
  if (repeats_) block_ = nullptr;
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

void Timer::fire() {
  if (!isValid()) return;
  auto keep = shared_from_this();
  if (repeats_) {
    TimerBlock b = block_;
    if (b) b(*this);
  } else {
    TimerBlock b = std::move(block_);
    invalidate();
    if (b) b(*this);
  }
}

}  // namespace foundation
