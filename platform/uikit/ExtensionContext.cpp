#include "platform/uikit/ExtensionContext.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"

namespace uikit {

std::string ExtensionContext::outboxPath() const {
  return foundation::DeviceHome::appGroupPath(appGroup_) + "/" + outboxFileName;
}

void ExtensionContext::openURL(const std::string& url, std::function<void(bool)> completion) {
  opened_.push_back(url);
  foundation::print("widget opens " + url);
  bool ok = true;
  if (foundation::DeviceHome::isConfigured()) {
    std::ofstream out(outboxPath(), std::ios::app);
    out << url << "\n";
    ok = bool(out);
    if (!ok) foundation::print("widget: cannot write the outbox " + outboxPath());
  }
  if (completion) completion(ok);
}

std::vector<std::string> ExtensionContext::takeOutbox(const std::string& appGroup) {
  std::vector<std::string> urls;
  if (!foundation::DeviceHome::isConfigured()) return urls;
  std::string path = foundation::DeviceHome::appGroupPath(appGroup) + "/" + outboxFileName;
  // Move the file aside first, so a URL the widget appends meanwhile lands in a new outbox, not lost.
  std::string taken = path + ".taken";
  std::error_code ec;
  std::filesystem::rename(path, taken, ec);
  if (ec) return urls;
  std::ifstream in(taken);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) urls.push_back(line);
  }
  in.close();
  std::filesystem::remove(taken, ec);
  return urls;
}

}  // namespace uikit
