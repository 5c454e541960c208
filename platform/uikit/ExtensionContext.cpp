/*
 * Hands URLs from a widget to its app through a file in the shared app group folder. The widget
 * side appends one URL per line, and the app side takes the whole file and splits it into lines.
 */
#include "platform/uikit/ExtensionContext.h"

#include <filesystem>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"

namespace uikit {

std::string ExtensionContext::outboxPath() const {
  return foundation::DeviceHome::appGroupPath(appGroup_) + "/" + outboxFileName;
}

void ExtensionContext::openURL(const std::string& url, std::function<void(bool)> completion) {
  opened_.push_back(url);
  foundation::print("widget opens " + url);
  // Reports success unless the append returns an error. Without a configured device home nothing
  // is written, and completion still gets true.
  bool ok = true;
  if (foundation::DeviceHome::isConfigured()) {
    if (auto error = foundation::FileManager::defaultManager().appendWhole(url + "\n", outboxPath())) {
      ok = false;
      foundation::print("widget: could not hand " + url + " to the app: " + error->localizedDescription);
    }
  }
  if (completion) completion(ok);
}

std::vector<std::string> ExtensionContext::takeOutbox(const std::string& appGroup) {
  std::vector<std::string> urls;
  if (!foundation::DeviceHome::isConfigured()) return urls;
  std::string path = foundation::DeviceHome::appGroupPath(appGroup) + "/" + outboxFileName;
  // Taken under the lock the widget appends under, so a link appended meanwhile lands in a new outbox.
  auto text = foundation::FileManager::defaultManager().takeAll(path);
  if (!text) return urls;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines are skipped, so the trailing newline after the last URL adds no entry.
    if (!line.empty()) urls.push_back(line);
  }
  return urls;
}

}  // namespace uikit
