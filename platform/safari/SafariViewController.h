#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"

namespace safari {

// The in-app browser. Only web addresses open in it; nothing is fetched, the address is shown and recorded.
class SafariViewController : public uikit::ViewController {
 public:
  // None for anything but an http(s) address.
  static std::shared_ptr<SafariViewController> create(const std::string& url);
  std::string className() const override { return "SFSafariViewController"; }
  const std::string& url() const { return url_; }

  void loadView() override;
  void viewDidAppear(bool animated) override;

  // Test hooks: Done dismisses the browser; the addresses shown, in order.
  void tapDone();
  static std::vector<std::string> shownURLs();
  static void resetForTesting();

 private:
  explicit SafariViewController(std::string url) : url_(std::move(url)) {}
  std::string url_;
};

}  // namespace safari
