/*
 * Hosts the Today widget's controller in a widget-sized key window and runs the widget's driver
 * commands against whatever controller is the key window's root. `execute` answers nullopt for
 * commands it does not take, true on success, and false with `error` filled when the command
 * cannot run here.
 */
#include "host/WidgetHostDelegate.h"

#include "extensions/widget/TodayViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ExtensionContext.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

namespace {

// Fails unless the key window's root controller implements WidgetProviding, so these commands
// report an error in a host that shows another screen.
bool widgetCommand(const DriverCommand& command, const DriverExtension::Sink& out, std::string& error) {
  auto window = uikit::Application::sharedApplication().keyWindow();
  auto controller = window ? window->rootViewController() : nullptr;
  auto widget = std::dynamic_pointer_cast<uikit::WidgetProviding>(controller);
  if (!widget) {
    error = "there is no widget here (the widget runs in tesvane-widget)";
    return false;
  }
  if (command.kind == DriverCommand::Kind::WidgetUpdate) {
    // The result reaches the sink only when the completion runs, which may be after execute has
    // returned; the lambda holds its own copy of `out`.
    widget->widgetPerformUpdateWithCompletionHandler([out](uikit::WidgetUpdateResult result) {
      out(std::string("widget update: ") + (result == uikit::WidgetUpdateResult::newData  ? "new data"
                                            : result == uikit::WidgetUpdateResult::noData ? "no data"
                                                                                          : "failed"));
    });
    return true;
  }
  // The system offers the screen's width less its margins; 110 points high compact, 616 expanded.
  const double screenWidth = uikit::Screen::mainScreen().bounds().size.width;
  // On a 375-point-wide screen, "display-mode expanded" gives 359x616 and "display-mode compact"
  // gives 359x110; an explicit size such as 300x200 is used as given.
  const uikit::Size maxSize{command.width > 0 ? command.width : screenWidth - 16,
                            command.height > 0 ? command.height : (command.on ? 616 : 110)};
  widget->widgetActiveDisplayModeDidChange(
      command.on ? uikit::WidgetDisplayMode::expanded : uikit::WidgetDisplayMode::compact, maxSize);
  // The system then gives the widget the size it asked for.
  const uikit::Size size = controller->preferredContentSize();
  // A zero preferred size leaves the window and view frames as they were.
  if (size.width > 0 && size.height > 0) {
    window->setFrame(uikit::Rect(0, 0, size.width, size.height));
    controller->view()->setFrame(uikit::Rect(0, 0, size.width, size.height));
  }
  return true;
}

// Goes to the root controller of any kind, not only a widget.
bool memoryWarning(std::string& error) {
  auto window = uikit::Application::sharedApplication().keyWindow();
  auto controller = window ? window->rootViewController() : nullptr;
  if (!controller) {
    error = "there is no screen yet";
    return false;
  }
  controller->memoryWarning();
  return true;
}

}  // namespace

std::optional<bool> WidgetDriverCommands::execute(const DriverCommand& command, const Sink& out,
                                                  std::string& error) {
  switch (command.kind) {
    case DriverCommand::Kind::DisplayMode:
    case DriverCommand::Kind::WidgetUpdate:
      return widgetCommand(command, out, error);
    case DriverCommand::Kind::MemoryWarning:
      return memoryWarning(error);
    // nullopt tells the caller that this extension does not handle the command.
    default:
      return std::nullopt;
  }
}

// The window is made key before the first report, so widgetCommand finds this controller later.
// The first compact report uses the window's own size: 359x110 on a 375-point screen.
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
