/*
 * Wraps a callable with an atomic cancel flag that perform checks just before calling, so
 * cancelling from another thread stops a run not yet begun but not one already under way.
 */
#pragma once
#include <atomic>
#include <functional>
#include <memory>

namespace foundation {

// A block that can be cancelled before it runs.
class DispatchWorkItem {
 public:
  explicit DispatchWorkItem(std::function<void()> fn) : fn_(std::move(fn)) {}
  static std::shared_ptr<DispatchWorkItem> make(std::function<void()> fn) {
    return std::make_shared<DispatchWorkItem>(std::move(fn));
  }
  void cancel() { cancelled_ = true; }
  bool isCancelled() const { return cancelled_; }
  void perform() {
    if (!cancelled_ && fn_) fn_();
  }

 private:
  std::function<void()> fn_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace foundation
