#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"

namespace uikit {

enum class WidgetDisplayMode { compact, expanded };
enum class WidgetUpdateResult { newData, noData, failed };

// What the Today widget's controller answers to its host.
class WidgetProviding {
 public:
  virtual ~WidgetProviding() = default;
  virtual void widgetActiveDisplayModeDidChange(WidgetDisplayMode, Size /*maxSize*/) {}
  virtual void widgetPerformUpdateWithCompletionHandler(std::function<void(WidgetUpdateResult)> completion) {
    if (completion) completion(WidgetUpdateResult::noData);
  }
};

// The widget's link to its host: display mode and URL opening. Opened URLs are recorded, printed and
// appended to the app group's widget outbox, where the app's driver picks them up.
class ExtensionContext {
 public:
  // The app group whose folder holds the outbox.
  explicit ExtensionContext(std::string appGroup = "group.tesvane.widget") : appGroup_(std::move(appGroup)) {}

  WidgetDisplayMode widgetLargestAvailableDisplayMode() const { return largestMode_; }
  void setWidgetLargestAvailableDisplayMode(WidgetDisplayMode m) { largestMode_ = m; }
  WidgetDisplayMode widgetActiveDisplayMode() const { return activeMode_; }
  void setWidgetActiveDisplayMode(WidgetDisplayMode m) { activeMode_ = m; }
  // Completion (ok) inline: the host accepts every URL.
  void openURL(const std::string& url, std::function<void(bool)> completion = nullptr);
  const std::vector<std::string>& openedURLs() const { return opened_; }
  // The outbox file (one URL a line).
  std::string outboxPath() const;
  // The app side: reads and empties the outbox.
  static std::vector<std::string> takeOutbox(const std::string& appGroup = "group.tesvane.widget");
  static constexpr const char* outboxFileName = "widget-outbox.txt";

 private:
  std::string appGroup_;
  WidgetDisplayMode largestMode_ = WidgetDisplayMode::compact;
  WidgetDisplayMode activeMode_ = WidgetDisplayMode::compact;
  std::vector<std::string> opened_;
};

}  // namespace uikit
