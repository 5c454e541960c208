#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace foundation {

// The small pool behind the global queues under the real clock.
class ThreadPool {
 public:
  static ThreadPool& shared();
  void submit(std::string label, std::function<void()> task);
  ~ThreadPool();

 private:
  explicit ThreadPool(unsigned threads);
  void worker();
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::pair<std::string, std::function<void()>>> tasks_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace foundation
