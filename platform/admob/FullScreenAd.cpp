#include "platform/admob/FullScreenAd.h"

#include "platform/admob/FullScreenAdViewController.h"

namespace admob {

void FullScreenAd::present(const std::shared_ptr<uikit::ViewController>& vc, const std::string& description,
                           std::function<void()> onComplete) {
  if (spent_ || !vc || vc->presentedViewController()) {
    if (auto delegate = delegate_.lock()) {
      delegate->didFailToPresentFullScreenContentWithError(foundation::Error{
          "com.google.admob", 2, spent_ ? "The ad has already been shown" : "Cannot present"});
    }
    return;
  }
  spent_ = true;
  auto controller = std::make_shared<FullScreenAdViewController>("GADFullScreenAdViewController", description,
                                                                 displayTime_);
  controller_ = controller;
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
  if (auto delegate = delegate_.lock()) delegate->adWillPresentFullScreenContent();
  vc->presentViewController(controller, true);
}

}  // namespace admob
