#include "platform/admob/FullScreenAd.h"

#include "platform/admob/FullScreenAdViewController.h"

namespace admob {

void FullScreenAd::present(const std::shared_ptr<uikit::ViewController>& vc, const std::string& description,
                           std::function<void()> onComplete) {
  auto fail = [this](const std::string& why) {
    if (auto delegate = delegate_.lock()) {
      delegate->didFailToPresentFullScreenContentWithError(foundation::Error{"com.google.admob", 2, why});
    }
  };
  if (spent_) return fail("The ad has already been shown");
  if (!vc) return fail("No view controller to present the ad from");
  auto controller = std::make_shared<FullScreenAdViewController>("GADFullScreenAdViewController", description,
                                                                 displayTime_);
  std::weak_ptr<FullScreenContentDelegate> weak = delegate_;
  auto tell = [weak](void (FullScreenContentDelegate::*message)()) {
    return [weak, message] {
      if (auto d = weak.lock()) ((*d).*message)();
    };
  };
  controller->setOnAppear(tell(&FullScreenContentDelegate::adDidRecordImpression));
  controller->setOnClick(tell(&FullScreenContentDelegate::adDidRecordClick));
  controller->setOnComplete(std::move(onComplete));
  controller->setOnWillClose(tell(&FullScreenContentDelegate::adWillDismissFullScreenContent));
  controller->setOnClose(tell(&FullScreenContentDelegate::adDidDismissFullScreenContent));
  // Whatever keeps the screen from coming up (another screen presented anywhere in the window, a presenter on
  // its way out) is the platform's call; an ad that never came up must say so, or the app waits on it.
  if (!vc->presentViewController(controller, true)) return fail("The ad's screen was refused");
  spent_ = true;
  controller_ = controller;
  if (auto delegate = delegate_.lock()) delegate->adWillPresentFullScreenContent();
}

}  // namespace admob
