#pragma once
#include <memory>

#include "platform/uikit/ApplicationDelegate.h"

namespace tesvane::host {

class DemoListViewController;

// Stands in for the app's delegate until the shell exists: starts the catalogue and shows its current list
// in a table (New and All, switchable), so the host shows what a person would see.
class DemoAppDelegate : public uikit::ApplicationDelegate {
 public:
  bool didFinishLaunchingWithOptions(const foundation::Value& launchOptions) override;
  std::shared_ptr<DemoListViewController> listController() const { return list_; }

 private:
  std::shared_ptr<DemoListViewController> list_;
};

}  // namespace tesvane::host
