#pragma once
#include <memory>

#include "catalogue/AppShell.h"
#include "platform/uikit/ApplicationDelegate.h"

namespace tesvane::host {

class DemoListViewController;

// Stands in for the app's delegate until the shell exists: starts the catalogue and shows its current list
// in a table (New and All, switchable) in the centre of a side drawer, so the host shows what a person
// would see and the catalogue's services find their screens.
class DemoAppDelegate : public uikit::ApplicationDelegate, public AppShell {
 public:
  bool didFinishLaunchingWithOptions(const foundation::Value& launchOptions) override;
  std::shared_ptr<DemoListViewController> listController() const { return list_; }
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override { return deck_; }

 private:
  std::shared_ptr<DemoListViewController> list_;
  std::shared_ptr<uikit::ViewDeckController> deck_;
};

}  // namespace tesvane::host
