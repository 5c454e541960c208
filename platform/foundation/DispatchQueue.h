#pragma once
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/DispatchWorkItem.h"

namespace foundation {

using Task = std::function<void()>;

// A logical queue. Main posts to the main run loop; global and concurrent queues run on a small thread pool
// (on the main FIFO under the virtual clock); a serial queue runs one task at a time in FIFO order.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
 public:
  enum class QoS { Default, Background, UserInitiated, Utility };
  enum class Kind { Main, Global, Serial, Concurrent };

  static DispatchQueue& main();
  static DispatchQueue& global(QoS qos = QoS::Default);
  static std::shared_ptr<DispatchQueue> serial(std::string label);
  static std::shared_ptr<DispatchQueue> concurrent(std::string label);

  void async(Task task);
  void asyncAfter(double seconds, Task task);
  // A cancelled item never runs.
  void asyncAfter(double seconds, std::shared_ptr<DispatchWorkItem> item);
  void async(std::shared_ptr<DispatchWorkItem> item);
  // Runs inline when already on this queue's thread (main only); otherwise runs there and waits. False when
  // the process shut down before the task could start (it never runs then).
  bool sync(Task task);

  const std::string& label() const { return label_; }
  Kind kind() const { return kind_; }

  // Test hook: the logical queue of the running task ("main", "global.default", "global.background", a
  // label).
  static std::string currentLabel();

  // Runs a task with the current label set (used by the run loop and the pool).
  static void runLabelled(const std::string& label, Task& task);

  DispatchQueue(Kind kind, std::string label);

 private:
  void drainSerial();
  Kind kind_;
  std::string label_;
  // Serial queues: tasks wait here while one runs.
  std::mutex mutex_;
  std::deque<Task> pending_;
  bool running_ = false;
};

}  // namespace foundation
