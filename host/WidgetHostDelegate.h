#pragma once
#include <memory>

#include "host/DriverExtension.h"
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

// The widget's own driver commands: `display-mode`, `widget-update` and `memory-warning`.
class WidgetDriverCommands : public DriverExtension {
 public:
  std::optional<bool> execute(const DriverCommand& command, const Sink& out, std::string& error) override;
};

}  // namespace tesvane::host
