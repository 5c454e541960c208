#pragma once
#include <string>
#include <utility>

#include "platform/uikit/Storyboard.h"

namespace testing_support {

// A storyboard controller's builder replaced for the life of this object; the one before comes back
// afterwards, even when the test stops at a failed assertion, so later tests meet the storyboard as packaged.
class ScopedStoryboardController {
 public:
  ScopedStoryboardController(std::string storyboard, std::string identifier,
                             uikit::Storyboard::Builder builder)
      : storyboard_(std::move(storyboard)),
        identifier_(std::move(identifier)),
        previous_(uikit::Storyboard::registerController(storyboard_, identifier_, std::move(builder))) {}
  ~ScopedStoryboardController() {
    uikit::Storyboard::registerController(storyboard_, identifier_, previous_);
  }
  ScopedStoryboardController(const ScopedStoryboardController&) = delete;
  ScopedStoryboardController& operator=(const ScopedStoryboardController&) = delete;

 private:
  std::string storyboard_;
  std::string identifier_;
  uikit::Storyboard::Builder previous_;
};

}  // namespace testing_support
