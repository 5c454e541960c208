#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Shutdown.h"
#include "platform/foundation/ThreadPool.h"

namespace foundation {

namespace {
// Wall clock = base + run-loop clock + user offset. Real mode: base maps the steady clock onto the system
// clock.
std::atomic<double> gWallBase{0};
std::atomic<double> gWallOffset{0};
// How long a virtual run waits in real time for network work before giving up on it.
constexpr double kExternalWaitLimit = 30.0;

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double systemSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()), realStart_(steadySeconds()) {
  gWallBase = systemSeconds();
}

void RunLoop::setVirtual(bool virtualClock, double wallClockStart) {
  std::lock_guard lock(mutex_);
  virtual_ = virtualClock;
  ready_.clear();
  heldConcurrent_.clear();
  reverseConcurrent_ = false;
  delayed_ = {};
  cancelled_.clear();
  virtualNow_ = 0;
  windowEnd_ = 0;
  stop_ = false;
  gWallOffset = 0;
  mainThread_ = std::this_thread::get_id();
  if (virtualClock) {
    gWallBase = wallClockStart;
  } else {
    realStart_ = steadySeconds();
    gWallBase = systemSeconds();
  }
}

double RunLoop::now() const {
  if (virtual_) {
    std::lock_guard lock(mutex_);
    return virtualNow_;
  }
  return steadySeconds() - realStart_;
}

double RunLoop::wallClockNow() { return gWallBase.load() + main().now() + gWallOffset.load(); }
void RunLoop::setWallClock(double s) { gWallOffset = s - (gWallBase.load() + main().now()); }
void RunLoop::moveWallClock(double s) { gWallOffset = gWallOffset.load() + s; }

void RunLoop::post(Task task, std::string label) {
  if (Shutdown::inProgress()) return;
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(Ready{std::move(task), std::move(label)});
  }
  cv_.notify_all();
}

void RunLoop::postConcurrent(Task task, std::string label) {
  {
    std::lock_guard lock(mutex_);
    if (reverseConcurrent_) {
      heldConcurrent_.push_back(Ready{std::move(task), std::move(label)});
    } else {
      ready_.push_back(Ready{std::move(task), std::move(label)});
    }
  }
  cv_.notify_all();
}

void RunLoop::setConcurrentWorkReversedForTesting(bool reversed) {
  std::lock_guard lock(mutex_);
  reverseConcurrent_ = reversed;
}

std::uint64_t RunLoop::postAfter(double seconds, Task task, std::string label) {
  std::uint64_t id;
  {
    std::lock_guard lock(mutex_);
    if (Shutdown::inProgress()) return nextId_++;
    double base = virtual_ ? virtualNow_ : steadySeconds() - realStart_;
    id = nextId_++;
    delayed_.push(Delayed{base + std::max(0.0, seconds), seq_++, id, std::move(task), std::move(label)});
  }
  cv_.notify_all();
  return id;
}

void RunLoop::cancel(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  cancelled_.push_back(id);
}

bool RunLoop::popReady(Ready& out) {
  if (ready_.empty()) {
    if (heldConcurrent_.empty()) return false;
    // The work held so far runs as one batch, newest first, as a pool may run it.
    for (auto it = heldConcurrent_.rbegin(); it != heldConcurrent_.rend(); ++it)
      ready_.push_back(std::move(*it));
    heldConcurrent_.clear();
  }
  out = std::move(ready_.front());
  ready_.pop_front();
  return true;
}

bool RunLoop::popDue(double upTo, Ready& out, double* dueOut) {
  while (!delayed_.empty() && delayed_.top().due <= upTo) {
    // Moved out rather than copied (the task's captures); the heap orders by time and id only.
    Delayed d = std::move(const_cast<Delayed&>(delayed_.top()));
    delayed_.pop();
    auto it = std::find(cancelled_.begin(), cancelled_.end(), d.id);
    if (it != cancelled_.end()) {
      cancelled_.erase(it);
      continue;
    }
    if (dueOut) *dueOut = d.due;
    out = Ready{std::move(d.task), std::move(d.label)};
    return true;
  }
  return false;
}

void RunLoop::runTask(Ready& r) {
  DispatchQueue::runLabelled(r.label, r.task);
  r.task = nullptr;  // release what the task captured before the layout pass
  Task hook;
  {
    std::lock_guard lock(mutex_);
    hook = afterTask_;
  }
  if (hook) hook();
}

bool RunLoop::runOnce() {
  Ready r;
  {
    std::unique_lock lock(mutex_);
    double due = 0;
    if (!popReady(r)) {
      // A stop (the host quitting on a signal) ends a virtual wait as it ends a real one: the clock moves on
      // no further and no longer waits for transfers.
      bool halted = virtual_ && stop_;
      double limit = virtual_ ? (halted ? virtualNow_ : windowEnd_) : steadySeconds() - realStart_;
      // Answers of transfers in flight come before the clock moves on.
      if ((external_ == 0 || halted) && popDue(limit, r, &due)) {
        if (virtual_) virtualNow_ = std::max(virtualNow_, due);
      } else if (external_ > 0 && !halted) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kExternalWaitLimit);
        cv_.wait_until(lock, deadline, [&] {
          return !ready_.empty() || external_ == 0 || Shutdown::inProgress() || (virtual_ && stop_);
        });
        if (Shutdown::inProgress()) return false;
        if (virtual_ && stop_) return true;
        if (ready_.empty() && external_ > 0) {
          print("run loop: network work still in flight after " + std::to_string(int(kExternalWaitLimit)) +
                " s; moving on");
          external_ = 0;
        }
        return true;
      } else {
        return false;
      }
    }
  }
  runTask(r);
  return true;
}

void RunLoop::runFor(double seconds) {
  if (!virtual_) {
    double end = now() + seconds;
    while (true) {
      Ready r;
      {
        std::unique_lock lock(mutex_);
        double t = steadySeconds() - realStart_;
        if (!popReady(r) && !popDue(t, r, nullptr)) {
          // A stop (the host quitting on a signal) ends a real-clock wait early.
          if (t >= end || stop_ || Shutdown::inProgress()) return;
          double wake = end;
          if (!delayed_.empty()) wake = std::min(wake, delayed_.top().due);
          cv_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, wake - t)));
          continue;
        }
      }
      runTask(r);
    }
  }
  double outerWindow;
  {
    std::lock_guard lock(mutex_);
    outerWindow = windowEnd_;
    windowEnd_ = virtualNow_ + std::max(0.0, seconds);
  }
  while (runOnce()) {
  }
  std::lock_guard lock(mutex_);
  if (!stop_) virtualNow_ = std::max(virtualNow_, windowEnd_);
  // A nested run (a blocking wait inside a task) must not shrink the window of the run around it.
  windowEnd_ = std::max(outerWindow, windowEnd_);
}

void RunLoop::runUntilIdle() { runFor(0); }

void RunLoop::run() {
  {
    std::lock_guard lock(mutex_);
    stop_ = false;
    mainThread_ = std::this_thread::get_id();
  }
  while (true) {
    Ready r;
    {
      std::unique_lock lock(mutex_);
      if (stop_ || Shutdown::inProgress()) return;
      double t = virtual_ ? virtualNow_ : steadySeconds() - realStart_;
      if (!popReady(r) && !popDue(t, r, nullptr)) {
        if (virtual_) {
          if (delayed_.empty() && external_ == 0) return;
          if (external_ > 0) {
            cv_.wait_for(lock, std::chrono::milliseconds(50));
          } else {
            virtualNow_ = delayed_.top().due;
          }
          continue;
        }
        if (delayed_.empty()) {
          cv_.wait(lock);
        } else {
          cv_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, delayed_.top().due - t)));
        }
        continue;
      }
    }
    runTask(r);
  }
}

void RunLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
}

bool RunLoop::shutDown(double seconds) {
  Shutdown::begin();
  std::deque<Ready> ready;
  std::priority_queue<Delayed, std::vector<Delayed>, std::greater<Delayed>> delayed;
  {
    std::lock_guard lock(mutex_);
    ready.swap(ready_);
    delayed.swap(delayed_);
    cancelled_.clear();
    stop_ = true;
  }
  cv_.notify_all();
  // What the dropped tasks hold goes away here, outside the lock: its destructors may call back in.
  ready.clear();
  delayed = {};
  return ThreadPool::shared().joinWorkers(seconds);
}

bool RunLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void RunLoop::adoptCurrentThreadAsMain() {
  std::lock_guard lock(mutex_);
  mainThread_ = std::this_thread::get_id();
}

void RunLoop::beginExternalWork() {
  std::lock_guard lock(mutex_);
  ++external_;
}

void RunLoop::endExternalWork() {
  {
    std::lock_guard lock(mutex_);
    if (external_ > 0) --external_;
  }
  cv_.notify_all();
}

void RunLoop::setAfterTaskHook(Task hook) {
  std::lock_guard lock(mutex_);
  afterTask_ = std::move(hook);
}

std::size_t RunLoop::pendingCount() const {
  std::lock_guard lock(mutex_);
  return ready_.size() + heldConcurrent_.size() + delayed_.size();
}

}  // namespace foundation
