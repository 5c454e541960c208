#pragma once
#include <optional>

#include "platform/uikit/AttributedString.h"
#include "platform/uikit/Control.h"

namespace uikit {

// Pull to refresh: sends valueChanged when pulled (test hook pull()).
class RefreshControl : public Control {
 public:
  RefreshControl() : Control(Rect(0, -60, 0, 60)) {}
  std::string className() const override { return "RefreshControl"; }
  bool isRefreshing() const { return refreshing_; }
  void beginRefreshing() { refreshing_ = true; }
  void endRefreshing() { refreshing_ = false; }
  std::optional<AttributedString> attributedTitle() const { return title_; }
  void setAttributedTitle(std::optional<AttributedString> t) { title_ = std::move(t); }
  // Test hook: the user pulls the content down far enough.
  void pull() {
    beginRefreshing();
    sendActionsForControlEvents(ControlEvents::valueChanged);
  }
  std::vector<std::string> dumpExtras() const override {
    return refreshing_ ? std::vector<std::string>{"refreshing"} : std::vector<std::string>{};
  }

 private:
  bool refreshing_ = false;
  std::optional<AttributedString> title_;
};

}  // namespace uikit
