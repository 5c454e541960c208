#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"

namespace safari {

class SafariViewController;

class SafariViewControllerDelegate {
 public:
  virtual ~SafariViewControllerDelegate() = default;
  // The user closed the browser with Done; it has already left the screen.
  virtual void safariViewControllerDidFinish(const std::shared_ptr<SafariViewController>& controller) = 0;
};

// The in-app browser. Only web addresses open in it; nothing is fetched, the address is shown and recorded.
class SafariViewController : public uikit::ViewController {
 public:
  // None for anything but an http(s) address.
  static std::shared_ptr<SafariViewController> create(const std::string& url);
  std::string className() const override { return "SFSafariViewController"; }
  const std::string& url() const { return url_; }
  std::shared_ptr<SafariViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SafariViewControllerDelegate> d) { delegate_ = std::move(d); }

  void loadView() override;
  void viewDidAppear(bool animated) override;

  // Its Done button ("safariDone"): the browser leaves, and once it is gone the delegate hears of it.
  void tapDone();
  // The addresses shown, in order.
  static std::vector<std::string> shownURLs();
  static void resetForTesting();

 private:
  explicit SafariViewController(std::string url) : url_(std::move(url)) {}
  std::string url_;
  std::weak_ptr<SafariViewControllerDelegate> delegate_;
};

}  // namespace safari
