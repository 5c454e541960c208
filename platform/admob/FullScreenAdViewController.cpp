#include "platform/admob/FullScreenAdViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"

namespace admob {

namespace {

std::shared_ptr<uikit::Button> makeButton(const std::string& title, const std::string& id, uikit::Rect frame,
                                          std::function<void()> action) {
  auto button = std::make_shared<uikit::Button>(frame);
  button->setTitle(title, uikit::ControlState::normal);
  button->setAccessibilityIdentifier(id);
  button->addAction([action = std::move(action)](uikit::Control&) { action(); },
                    uikit::ControlEvents::touchUpInside);
  return button;
}

}  // namespace

FullScreenAdViewController::FullScreenAdViewController(std::string sdkClassName, std::string description,
                                                       double displayTime)
    : sdkClassName_(std::move(sdkClassName)),
      description_(std::move(description)),
      displayTime_(displayTime) {}

void FullScreenAdViewController::loadView() {
  ViewController::loadView();
  auto label = std::make_shared<uikit::Label>(uikit::Rect{16, 20, 343, 30});
  label->setText(description_);
  label->setAccessibilityIdentifier("fullScreenAd");
  view()->addSubview(label);
  std::weak_ptr<FullScreenAdViewController> weak = self<FullScreenAdViewController>();
  // The ad's own buttons, which the driver answers with `answer Close` and `answer Learn more`.
  view()->addSubview(makeButton("Close", "closeAd", uikit::Rect{16, 60, 80, 32}, [weak] {
    if (auto me = weak.lock()) me->close();
  }));
  view()->addSubview(makeButton("Learn more", "adAction", uikit::Rect{16, 120, 160, 44}, [weak] {
    if (auto me = weak.lock()) me->click();
  }));
}

FullScreenAdViewController::~FullScreenAdViewController() {
  if (!shown_ || closeReported_) return;
  // Taken away with its presenter, never dismissed on its own: the networks still report the end, on main.
  foundation::DispatchQueue::main().async([willClose = std::move(onWillClose_), close = std::move(onClose_)] {
    if (willClose) willClose();
    if (close) close();
  });
}

void FullScreenAdViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  shown_ = true;
}

void FullScreenAdViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  if (auto f = std::move(onAppear_)) f();
  onAppear_ = nullptr;
  if (displayTime_ <= 0) return;
  std::weak_ptr<FullScreenAdViewController> weak = self<FullScreenAdViewController>();
  foundation::DispatchQueue::main().asyncAfter(displayTime_, [weak] {
    auto me = weak.lock();
    if (!me || me->leaving() || !me->presentingViewController()) return;
    me->completed_ = true;
    if (auto f = std::move(me->onComplete_)) f();
    me->onComplete_ = nullptr;
    me->close();
  });
}

void FullScreenAdViewController::click() {
  if (leaving() || !presentingViewController()) return;
  // Copied: a click may be reported more than once.
  if (auto f = onClick_) f();
}

void FullScreenAdViewController::close() {
  if (leaving() || !presentingViewController()) return;
  closing_ = true;
  // The disappearance reports the close, as for any other dismissal.
  dismissViewControllerAnimated(true);
}

// Whoever dismisses the ad (its Close, or the app taking what it presents off the screen), the network hears
// of it: a screen that went away unreported would leave the app waiting for the close for good.
void FullScreenAdViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  if (isBeingDismissed()) reportWillClose();
}

void FullScreenAdViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  // Still presented: only covered by something presented over it.
  if (!presentingViewController()) reportClose();
}

void FullScreenAdViewController::reportWillClose() {
  if (auto f = std::move(onWillClose_)) f();
  onWillClose_ = nullptr;
}

void FullScreenAdViewController::reportClose() {
  if (closeReported_) return;
  closeReported_ = true;
  reportWillClose();
  auto keep = self<FullScreenAdViewController>();
  if (auto f = std::move(onClose_)) f();
  onClose_ = nullptr;
}

}  // namespace admob
