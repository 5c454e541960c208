#pragma once
#include <functional>
#include <memory>

#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/View.h"

namespace tesvane {

// The pager's slide-out panel of sharing buttons: a translucent blur that slides in and out through the
// constraint its owner hands over. Starts closed and invisible.
class SocialPanelView : public uikit::View {
 public:
  static constexpr long kRateButtonTag = 1001;
  static constexpr double kOpenConstant = -50;
  static constexpr double kClosedConstant = -170;
  static constexpr double kSlideDuration = 0.3;

  using View::View;
  std::string className() const override { return "SocialPanelView"; }

  void awakeFromNib() override;
  void changeColorForText(const std::shared_ptr<uikit::View>& view);
  void runAnimation();
  // Opens a closed panel or closes an open one on the next turn of the main queue; `block` hears YES when
  // the slide has finished.
  void runAnimationWithBlock(std::function<void(bool)> block);

  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }
  std::shared_ptr<uikit::LayoutConstraint> socialPanelConstraint() const { return constraint_.lock(); }
  void setSocialPanelConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) { constraint_ = c; }

 protected:
  // The appearance the panel follows (tests choose it).
  virtual bool isDarkTheme() const;

 private:
  bool isOpen_ = false;
  std::weak_ptr<uikit::LayoutConstraint> constraint_;
};

}  // namespace tesvane
