#include "platform/uikit/ActivityViewController.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/SystemScreenButton.h"

namespace uikit {

bool ActivityViewController::canPresentFrom(const ViewController&) const {
  // Only the pad idiom needs a source view. It is held weakly, so a source view already released
  // counts as none.
  if (Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::pad && !popoverSourceView()) {
    foundation::print("share sheet: a popover needs a source view on this device; nothing shown");
    return false;
  }
  return true;
}

namespace {

bool isPictureFile(const std::string& url) {
  if (url.rfind("file://", 0) != 0) return false;
  for (const char* ending : {".jpeg", ".jpg", ".png"}) {
    const std::string e = ending;
    if (url.size() > e.size() && url.compare(url.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

}  // namespace

std::vector<ActivityViewController::Activity> ActivityViewController::activities() const {
  std::vector<Activity> offered{{"Message", "com.apple.UIKit.activity.Message", "activity.message"},
                                {"Mail", "com.apple.UIKit.activity.Mail", "activity.mail"},
                                {"Copy", "com.apple.UIKit.activity.CopyToPasteboard", "activity.copy"}};
  for (const auto& item : items_) {
    if (item.kind == Item::Kind::url && isPictureFile(item.value)) {
      offered.push_back({"Save Image", "com.apple.UIKit.activity.SaveToCameraRoll", "activity.saveImage"});
      // One picture is enough; the break keeps Save Image from being added twice.
      break;
    }
  }
  return offered;
}

void ActivityViewController::loadView() {
  ViewController::loadView();
  view()->setAccessibilityIdentifier("activitySheet");
  const double width = view()->bounds().size.width;
  double y = 0;
  for (const auto& item : items_) {
    // Each item takes a 20-point row from the top, so the activity row starts 20 points below the
    // last item.
    auto label = std::make_shared<Label>(Rect{{0, y}, {width, 20}});
    label->setText(item.value);
    view()->addSubview(label);
    y += 20;
  }
  // The activities in a row below the items, the sheet's Cancel under them.
  std::weak_ptr<ActivityViewController> weak = self<ActivityViewController>();
  const auto offered = activities();
  // The list always has at least three entries, so the divisor is never zero. Example: a width of
  // 320 with four activities gives 80-point slots at x 0, 80, 160 and 240.
  const double slot = width / static_cast<double>(offered.size());
  for (std::size_t i = 0; i < offered.size(); ++i) {
    const Rect frame{{slot * static_cast<double>(i), y + 20}, {slot, 60}};
    view()->addSubview(systemScreenButton(offered[i].title, offered[i].accessibilityId, frame,
                                          [weak, type = offered[i].type] {
                                            if (auto sheet = weak.lock()) sheet->finish(type);
                                          }));
  }
  // Cancel sits 100 points below the items: a 20-point gap, the 60-point row, then 20 more.
  view()->addSubview(
      systemScreenButton("Cancel", "activityCancel", Rect{{16, y + 100}, {width - 32, 44}}, [weak] {
        if (auto sheet = weak.lock()) sheet->finish(std::nullopt);
      }));
}

void ActivityViewController::finish(std::optional<std::string> activity) {
  // Holds the sheet for the rest of the call in case dismissal drops its other references.
  auto keep = self<ActivityViewController>();
  // The completion is taken out before it runs, so a second finish finds none and the handler runs
  // at most once.
  auto handler = std::move(completion_);
  completion_ = nullptr;
  foundation::print("share sheet: " + (activity ? *activity : std::string("cancelled")));
  if (presentingViewController()) dismissViewControllerAnimated(true);
  if (handler) handler(std::move(activity));
}

bool DocumentInteractionController::presentOpenInMenuFromRect(Rect, const std::shared_ptr<View>& view, bool) {
  // Only the exclusivegram type needs an app, and it is handled when the instagram scheme opens;
  // any other type is handled. The menu counts as shown only when a view is given as well.
  const bool handled =
      uti_ != "com.instagram.exclusivegram" || Application::sharedApplication().canOpenURL("instagram://");
  menuShown_ = handled && view;
  // The line names the type, or the file address when no type is set.
  if (!menuShown_) foundation::print("open in: no app takes " + (uti_.empty() ? url_ : uti_));
  return menuShown_;
}

}  // namespace uikit
