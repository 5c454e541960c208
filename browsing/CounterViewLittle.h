#pragma once
#include <functional>
#include <memory>

#include "browsing/CounterViewLittleDelegate.h"
#include "platform/foundation/Timer.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/View.h"
#include "platform/uikit/VisualEffectView.h"

namespace tesvane {

// The pager's position: a small blurred panel reading "q of n" that, tapped, widens into a slider to jump
// through the list. Loaded from an interface file whose direct subviews carry the tags below.
class CounterViewLittle : public uikit::View {
 public:
  static constexpr long kSliderTag = 1;
  static constexpr long kLabelStartTag = 2;
  static constexpr long kOkButtonTag = 3;
  static constexpr long kLabelEndTag = 4;
  static constexpr long kLabelTag = 5;
  static constexpr long kLabelFloatingTag = 6;
  // The refresh period and the animation lengths, in the single precision the panel was tuned with.
  static constexpr double kRefreshInterval = static_cast<double>(0.1f);
  static constexpr double kFadeStep = static_cast<double>(0.1f);
  static constexpr double kResizeDuration = static_cast<double>(0.2f);
  static constexpr double kOpenAspect = static_cast<double>(0.15384616f);
  static constexpr double kClosedAspect = static_cast<double>(0.28333333f);

  using View::View;
  ~CounterViewLittle() override;
  std::string className() const override { return "CounterViewLittle"; }

  void awakeFromNib() override;
  // The refresh tick: the shadow follows the animated size, the slider leaves the positions it never rests
  // on, and the floating label follows the thumb.
  void setNeedsDisplay2();
  void sliderValueChanged(const std::shared_ptr<uikit::Slider>& slider);
  void touchUp(const std::shared_ptr<uikit::Control>& sender);
  void dragExit(const std::shared_ptr<uikit::Control>& sender);
  void updateSlider();
  void floatingLabelUpdateFrame(long value);
  void openAnimate();
  void closeAnimate();
  void runAnimate(long width, double multiplier);
  void alphaAnimation(std::function<void()> block);
  void touchesEnded(const uikit::Touches& touches, const uikit::Event& event) override;
  void changeColorForText(const std::shared_ptr<uikit::View>& view);

  // The refresh stops while the panel is out of a window and starts again when it comes back.
  void didMoveToWindow() override;
  bool isRefreshing() const { return timer_ && timer_->isValid(); }

  bool isBig() const { return isBig_; }
  void setIsBig(bool big) { isBig_ = big; }
  std::shared_ptr<CounterViewLittleDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<CounterViewLittleDelegate>& delegate) { delegate_ = delegate; }
  std::shared_ptr<uikit::Label> label() const { return label_.lock(); }
  void setLabel(const std::shared_ptr<uikit::Label>& v) { label_ = v; }
  std::shared_ptr<uikit::Label> labelStart() const { return labelStart_.lock(); }
  void setLabelStart(const std::shared_ptr<uikit::Label>& v) { labelStart_ = v; }
  std::shared_ptr<uikit::Label> labelEnd() const { return labelEnd_.lock(); }
  void setLabelEnd(const std::shared_ptr<uikit::Label>& v) { labelEnd_ = v; }
  std::shared_ptr<uikit::Label> labelFloating() const { return labelFloating_.lock(); }
  void setLabelFloating(const std::shared_ptr<uikit::Label>& v) { labelFloating_ = v; }
  std::shared_ptr<uikit::Slider> slider() const { return slider_.lock(); }
  void setSlider(const std::shared_ptr<uikit::Slider>& v) { slider_ = v; }
  std::shared_ptr<uikit::Button> okButton() const { return okButton_.lock(); }
  void setOkButton(const std::shared_ptr<uikit::Button>& v) { okButton_ = v; }
  std::shared_ptr<uikit::LayoutConstraint> widthConstraint() const { return widthConstraint_.lock(); }
  void setWidthConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) { widthConstraint_ = c; }
  std::shared_ptr<uikit::LayoutConstraint> counterViewFloatingLabelLeadingConstraint() const {
    return floatingLeading_.lock();
  }
  void setCounterViewFloatingLabelLeadingConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    floatingLeading_ = c;
  }
  const std::shared_ptr<uikit::VisualEffectView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<uikit::VisualEffectView> v) { backgroundView_ = std::move(v); }

 private:
  void startRefresh();
  void stopRefresh();
  void findSubviewsByTag();
  void makeBackground();
  std::shared_ptr<uikit::LayoutConstraint> aspectConstraint() const;

  std::shared_ptr<foundation::Timer> timer_;
  bool awoken_ = false;
  bool isBig_ = false;
  std::weak_ptr<CounterViewLittleDelegate> delegate_;
  std::weak_ptr<uikit::Label> label_;
  std::weak_ptr<uikit::Label> labelStart_;
  std::weak_ptr<uikit::Label> labelEnd_;
  std::weak_ptr<uikit::Label> labelFloating_;
  std::weak_ptr<uikit::Slider> slider_;
  std::weak_ptr<uikit::Button> okButton_;
  std::weak_ptr<uikit::LayoutConstraint> widthConstraint_;
  std::weak_ptr<uikit::LayoutConstraint> floatingLeading_;
  std::shared_ptr<uikit::VisualEffectView> backgroundView_;
};

}  // namespace tesvane
