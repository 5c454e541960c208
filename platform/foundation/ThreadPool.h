#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace foundation {

// The small pool behind the global queues under the real clock. Its workers start with the first task.
class ThreadPool {
 public:
  static ThreadPool& shared();
  // Once the process shuts down a task is dropped unrun.
  void submit(std::string label, std::function<void()> task);
  // Lets the workers finish what they run and what was queued, then joins them. False when one is still
  // busy after `seconds`: it is left running, and the process must not run its static destructors.
  bool joinWorkers(double seconds);
  ~ThreadPool();

 private:
  explicit ThreadPool(unsigned threads);
  void worker();
  unsigned size_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::condition_variable finished_;
  std::deque<std::pair<std::string, std::function<void()>>> tasks_;
  std::vector<std::thread> threads_;
  unsigned running_ = 0;
  bool stopping_ = false;
};

}  // namespace foundation
