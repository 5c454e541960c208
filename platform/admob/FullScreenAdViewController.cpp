#include "platform/admob/FullScreenAdViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

namespace admob {

FullScreenAdViewController::FullScreenAdViewController(std::string sdkClassName, std::string description,
                                                       double displayTime)
    : sdkClassName_(std::move(sdkClassName)),
      description_(std::move(description)),
      displayTime_(displayTime) {}

void FullScreenAdViewController::loadView() {
  ViewController::loadView();
  auto label = std::make_shared<uikit::Label>();
  label->setText(description_);
  label->setAccessibilityIdentifier("fullScreenAd");
  view()->addSubview(label);
  // The ad's own close button, which the driver answers with `answer Close`.
  auto close = std::make_shared<uikit::Button>(uikit::Rect{16, 60, 80, 32});
  close->setTitle("Close", uikit::ControlState::normal);
  close->setAccessibilityIdentifier("closeAd");
  std::weak_ptr<FullScreenAdViewController> weak = self<FullScreenAdViewController>();
  close->addAction(
      [weak](uikit::Control&) {
        if (auto me = weak.lock()) me->close();
      },
      uikit::ControlEvents::touchUpInside);
  view()->addSubview(close);
}

void FullScreenAdViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (auto f = std::move(onAppear_)) f();
  onAppear_ = nullptr;
  if (displayTime_ <= 0) return;
  std::weak_ptr<FullScreenAdViewController> weak = self<FullScreenAdViewController>();
  foundation::DispatchQueue::main().asyncAfter(displayTime_, [weak] {
    if (auto me = weak.lock()) me->close();
  });
}

void FullScreenAdViewController::close() {
  if (closing_ || !presentingViewController()) return;
  closing_ = true;
  auto keep = self<FullScreenAdViewController>();
  if (auto f = std::move(onWillClose_)) f();
  onWillClose_ = nullptr;
  dismissViewControllerAnimated(true, [keep] {
    if (auto f = std::move(keep->onClose_)) f();
    keep->onClose_ = nullptr;
  });
}

}  // namespace admob
