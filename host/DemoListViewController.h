#pragma once
#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

namespace tesvane::host {

// The demo screen: the catalogue's current list, New or All.
class DemoListViewController : public uikit::ViewController {
 public:
  std::string className() const override { return "DemoListViewController"; }
  void showStatus(const std::string& text);
};

}  // namespace tesvane::host
