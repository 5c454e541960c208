#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

namespace admob {

// The SDK-owned controller that shows a full-screen ad. It closes itself after its display time, or when the
// driver or a test closes it; `onClose` runs once the dismissal is done.
class FullScreenAdViewController : public uikit::ViewController {
 public:
  FullScreenAdViewController(std::string sdkClassName, std::string description, double displayTime);
  std::string className() const override { return sdkClassName_; }

  void loadView() override;
  void viewDidAppear(bool animated) override;
  // Test hook and driver: the user closes the ad.
  void close();
  void setOnClose(std::function<void()> f) { onClose_ = std::move(f); }
  void setOnAppear(std::function<void()> f) { onAppear_ = std::move(f); }
  void setOnWillClose(std::function<void()> f) { onWillClose_ = std::move(f); }

 private:
  std::string sdkClassName_;
  std::string description_;
  double displayTime_;
  bool closing_ = false;
  std::function<void()> onClose_;
  std::function<void()> onAppear_;
  std::function<void()> onWillClose_;
};

}  // namespace admob
