#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace foundation {

class DispatchQueue;

// Counts outstanding work; notify blocks run once the count returns to zero.
class DispatchGroup {
 public:
  void enter();
  void leave();
  void notify(DispatchQueue& queue, std::function<void()> block);
  long count() const;

 private:
  mutable std::mutex mutex_;
  long count_ = 0;
  std::vector<std::pair<DispatchQueue*, std::function<void()>>> waiting_;
};

}  // namespace foundation
