#pragma once
#include <memory>

#include "platform/uikit/ApplicationDelegate.h"

namespace tesvane {
class TodayViewController;
}

namespace tesvane::host {

// The system's side of the Today widget: a widget-sized window on the Today view holding the widget's
// controller, which gets its first display-mode report (compact) as soon as its view has loaded.
class WidgetHostDelegate : public uikit::ApplicationDelegate {
 public:
  bool didFinishLaunchingWithOptions(const foundation::Value& launchOptions) override;
  std::shared_ptr<TodayViewController> widget() const { return widget_; }

  static constexpr double kCompactHeight = 110;

 private:
  std::shared_ptr<TodayViewController> widget_;
};

}  // namespace tesvane::host
