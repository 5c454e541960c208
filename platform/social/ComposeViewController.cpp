/*
 * Builds the system post composer for a social service. Availability comes from a bundle setting,
 * and the app fills in text, links and images. The composer's view shows the text with Cancel and
 * Post buttons, both of which lead to finish; finish dismisses the composer and runs the
 * completion handler.
 */
#include "platform/social/ComposeViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SystemScreenButton.h"

namespace social {

bool ComposeViewController::isAvailableForServiceType(ServiceType type) {
  const char* key = type == ServiceType::facebook ? "FacebookAccountConfigured" : "TwitterAccountConfigured";
  const auto setting = foundation::Bundle::main().objectForInfoDictionaryKey(key);
  // A missing setting counts as available; only a present value whose boolValue is false turns the
  // service off.
  return !setting || setting->boolValue();
}

std::shared_ptr<ComposeViewController> ComposeViewController::composeViewControllerForServiceType(
    ServiceType type) {
  if (!isAvailableForServiceType(type)) return nullptr;
  // Built with new because the constructor is private.
  return std::shared_ptr<ComposeViewController>(new ComposeViewController(type));
}

bool ComposeViewController::setInitialText(const std::string& text) {
  text_ = text;
  return true;
}

bool ComposeViewController::addURL(const std::string& url) {
  if (url.empty()) return false;
  urls_.push_back(url);
  return true;
}

bool ComposeViewController::addImage(const std::shared_ptr<uikit::Image>& image) {
  if (!image) return false;
  images_.push_back(image);
  return true;
}

void ComposeViewController::loadView() {
  uikit::ViewController::loadView();
  view()->setAccessibilityIdentifier("composeView");
  auto text = std::make_shared<uikit::Label>(view()->bounds());
  text->setText(text_);
  text->setAccessibilityIdentifier("composeText");
  view()->addSubview(text);
  // The buttons hold the composer weakly, so they do not keep it alive, and a tap after it is gone
  // does nothing.
  std::weak_ptr<ComposeViewController> weak = self<ComposeViewController>();
  auto answer = [weak](ComposeViewControllerResult result) {
    return [weak, result] {
      if (auto composer = weak.lock()) composer->finish(result);
    };
  };
  const double width = view()->bounds().size.width;
  view()->addSubview(uikit::systemScreenButton("Cancel", "composeCancel", uikit::Rect{8, 20, 80, 40},
                                               answer(ComposeViewControllerResult::cancelled)));
  // Post is placed 88 points from the right edge. With a width of 375 it starts at x 287 and,
  // being 80 wide, ends 8 from the edge, mirroring Cancel.
  view()->addSubview(uikit::systemScreenButton("Post", "composePost", uikit::Rect{width - 88, 20, 80, 40},
                                               answer(ComposeViewControllerResult::done)));
}

void ComposeViewController::finish(ComposeViewControllerResult result) {
  // A strong reference keeps the composer alive while dismissing it drops the presenter's hold.
  auto keep = self<ComposeViewController>();
  // The handler is taken out and cleared before it is called, so a second finish finds none and
  // the handler runs at most once.
  auto handler = std::move(completion_);
  completion_ = nullptr;
  if (presentingViewController()) dismissViewControllerAnimated(true);
  if (handler) handler(result);
}

}  // namespace social
