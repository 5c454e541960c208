#include "platform/safari/WebView.h"

namespace safari {

void WebView::loadHTMLString(const std::string& html, const std::optional<std::string>& baseURL) {
  html_ = html;
  baseURL_ = baseURL;
}

std::vector<std::string> WebView::dumpExtras() const {
  return {"html " + std::to_string(html_.size()) + " bytes"};
}

}  // namespace safari
