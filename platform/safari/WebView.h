#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/View.h"

namespace safari {

// A web view that keeps what it was asked to show (nothing is rendered on this device); dumps print it.
class WebView : public uikit::View {
 public:
  using uikit::View::View;
  std::string className() const override { return "WebView"; }

  // `baseURL` none: relative links resolve against nothing.
  void loadHTMLString(const std::string& html, const std::optional<std::string>& baseURL = std::nullopt);
  const std::string& html() const { return html_; }
  // What a reader sees: the body's text without markup, a line a block, blank lines dropped.
  std::vector<std::string> textLines() const;
  // The first lines of the text (a screen dump shows what the page says).
  std::optional<std::string> dumpText() const override;
  const std::optional<std::string>& baseURL() const { return baseURL_; }
  std::vector<std::string> dumpExtras() const override;

 private:
  std::string html_;
  std::optional<std::string> baseURL_;
};

}  // namespace safari
