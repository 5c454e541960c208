#include "platform/uikit/ActivityViewController.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Label.h"

namespace uikit {

bool ActivityViewController::canPresentFrom(const ViewController&) const {
  if (Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::pad && !popoverSourceView()) {
    foundation::print("share sheet: a popover needs a source view on this device; nothing shown");
    return false;
  }
  return true;
}

void ActivityViewController::loadView() {
  ViewController::loadView();
  view()->setAccessibilityIdentifier("activitySheet");
  double y = 0;
  for (const auto& item : items_) {
    auto label = std::make_shared<Label>(Rect{{0, y}, {view()->bounds().size.width, 20}});
    label->setText(item.value);
    view()->addSubview(label);
    y += 20;
  }
}

void ActivityViewController::finish(std::optional<std::string> activity) {
  auto handler = std::move(completion_);
  completion_ = nullptr;
  if (presentingViewController()) dismissViewControllerAnimated(true);
  if (handler) handler(std::move(activity));
}

bool DocumentInteractionController::presentOpenInMenuFromRect(Rect, const std::shared_ptr<View>& view, bool) {
  const bool handled =
      uti_ != "com.instagram.exclusivegram" || Application::sharedApplication().canOpenURL("instagram://");
  menuShown_ = handled && view;
  if (!menuShown_) foundation::print("open in: no app takes " + (uti_.empty() ? url_ : uti_));
  return menuShown_;
}

}  // namespace uikit
