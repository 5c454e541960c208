#include "host/WidgetHostDelegate.h"

#include "extensions/widget/TodayViewController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

bool WidgetHostDelegate::didFinishLaunchingWithOptions(const foundation::Value&) {
  const double width = uikit::Screen::mainScreen().bounds().size.width - 16;
  widget_ = std::make_shared<TodayViewController>();
  auto window = std::make_shared<uikit::Window>(uikit::Rect(0, 0, width, kCompactHeight));
  setWindow(window);
  window->setRootViewController(widget_);
  window->makeKeyAndVisible();
  widget_->view()->setFrame(uikit::Rect(0, 0, width, kCompactHeight));
  widget_->widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode::compact, {width, kCompactHeight});
  return true;
}

}  // namespace tesvane::host
