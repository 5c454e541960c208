#pragma once
#include <functional>

namespace tesvane {

// A permission prompt used by the first-run screens: tells once when the system prompt has been answered.
class AlertScreen {
 public:
  virtual ~AlertScreen() = default;
  std::function<void()> changePermissionBlock;

 protected:
  // Runs the callback at most once per request.
  void runChangePermissionBlock() {
    auto block = std::move(changePermissionBlock);
    changePermissionBlock = nullptr;
    if (block) block();
  }
};

}  // namespace tesvane
