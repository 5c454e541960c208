#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace uikit {

enum class PopoverArrowDirection : unsigned { up = 1, down = 2, left = 4, right = 8, any = 15 };

// The system share sheet. It shares nothing: it keeps the items it was given, and a person picks one of its
// activities (a button each) or cancels it.
class ActivityViewController : public ViewController {
 public:
  // Items are texts and addresses (file addresses for files).
  struct Item {
    enum class Kind { text, url } kind = Kind::text;
    std::string value;
  };
  // What the sheet offers for its items: a button title and the activity type the completion hears.
  struct Activity {
    std::string title;
    std::string type;
    std::string accessibilityId;
    bool operator==(const Activity&) const = default;
  };
  explicit ActivityViewController(std::vector<Item> items) : items_(std::move(items)) {}
  std::string className() const override { return "UIActivityViewController"; }
  const std::vector<Item>& activityItems() const { return items_; }
  // Message, Mail and Copy for any items; Save Image too when a file item is a picture.
  std::vector<Activity> activities() const;

  // Where the sheet points as a popover (iPad). Presenting on an iPad without a source view shows nothing.
  std::shared_ptr<View> popoverSourceView() const { return sourceView_.lock(); }
  void setPopoverSourceView(const std::shared_ptr<View>& v) { sourceView_ = v; }
  Rect sourceRect() const { return sourceRect_; }
  void setSourceRect(Rect r) { sourceRect_ = r; }
  PopoverArrowDirection permittedArrowDirections() const { return arrows_; }
  void setPermittedArrowDirections(PopoverArrowDirection d) { arrows_ = d; }
  // Runs with the chosen activity (none: cancelled).
  void setCompletionHandler(std::function<void(std::optional<std::string> activity)> h) {
    completion_ = std::move(h);
  }

  // The sheet may be shown from `presenter`: false (with a console line) on an iPad without a source view.
  bool canPresentFrom(const ViewController& presenter) const;
  void loadView() override;
  // The user picks an activity (its type; none: cancels): the sheet leaves, then the completion runs once.
  void finish(std::optional<std::string> activity);

 private:
  std::vector<Item> items_;
  std::weak_ptr<View> sourceView_;
  Rect sourceRect_;
  PopoverArrowDirection arrows_ = PopoverArrowDirection::any;
  std::function<void(std::optional<std::string>)> completion_;
};

// Hands a file to another app through the "open in" menu.
class DocumentInteractionController {
 public:
  explicit DocumentInteractionController(std::string fileURL) : url_(std::move(fileURL)) {}
  const std::string& URL() const { return url_; }
  const std::string& UTI() const { return uti_; }
  void setUTI(std::string uti) { uti_ = std::move(uti); }
  // NO when no installed app takes the type: an "exclusivegram" file needs the "instagram" scheme.
  bool presentOpenInMenuFromRect(Rect rect, const std::shared_ptr<View>& view, bool animated);
  bool isMenuShown() const { return menuShown_; }

 private:
  std::string url_;
  std::string uti_;
  bool menuShown_ = false;
};

}  // namespace uikit
