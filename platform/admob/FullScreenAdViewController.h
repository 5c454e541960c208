#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

namespace admob {

// The SDK-owned controller that shows a full-screen ad (all three simulated networks use it). It plays for
// its display time, then completes and closes itself; the driver or a test may close it earlier (the ad is
// then skipped) or tap its content (a click). However its screen goes away (its own Close, a dismissal by
// the app, or its presenter taken away with it), `onWillClose` and `onClose` run once each, `onClose` once
// the dismissal is done.
class FullScreenAdViewController : public uikit::ViewController {
 public:
  FullScreenAdViewController(std::string sdkClassName, std::string description, double displayTime);
  ~FullScreenAdViewController() override;
  std::string className() const override { return sdkClassName_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // Test hook and driver: the user closes the ad.
  void close();
  // Test hook and driver: the user taps the ad's content.
  void click();
  // The ad played to its end (a rewarded video earned its reward).
  bool completed() const { return completed_; }

  void setOnAppear(std::function<void()> f) { onAppear_ = std::move(f); }
  void setOnComplete(std::function<void()> f) { onComplete_ = std::move(f); }
  void setOnClick(std::function<void()> f) { onClick_ = std::move(f); }
  void setOnWillClose(std::function<void()> f) { onWillClose_ = std::move(f); }
  void setOnClose(std::function<void()> f) { onClose_ = std::move(f); }

 private:
  std::string sdkClassName_;
  std::string description_;
  double displayTime_;
  // Nothing more plays or is reported once the ad is on its way out.
  bool leaving() const { return closing_ || isBeingDismissed() || closeReported_; }
  void reportWillClose();
  void reportClose();

  bool closing_ = false;
  bool completed_ = false;
  bool shown_ = false;
  bool closeReported_ = false;
  std::function<void()> onAppear_;
  std::function<void()> onComplete_;
  std::function<void()> onClick_;
  std::function<void()> onWillClose_;
  std::function<void()> onClose_;
};

}  // namespace admob
