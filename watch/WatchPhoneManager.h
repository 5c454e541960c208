#pragma once
#include <memory>

namespace tesvane {

// The phone's side of the watch link. Until the watch session exists it only marks the link started, so the
// home screen's once-per-process start can be seen.
class WatchPhoneManager {
 public:
  static std::shared_ptr<WatchPhoneManager> shared();

  void start();
  bool started() const { return started_; }
  int startCount() const { return startCount_; }

 private:
  bool started_ = false;
  int startCount_ = 0;
};

}  // namespace tesvane
