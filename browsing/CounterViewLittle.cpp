/*
 * Drives a small blurred counter panel that can open into a slider. After the interface file
 * loads, awakeFromNib wires up the tagged subviews, builds the blur background and starts a
 * repeating tick that keeps the shadow, the slider value and the floating label in step;
 * didMoveToWindow and the destructor stop that tick. A tap on the compact panel opens it and the
 * OK button closes it. Both go through runAnimate, which fades the contents out, swaps the aspect
 * constraint, animates the width and then fades the other set of contents in. The delegate hears
 * of taps, of each open or close, and of the released slider position.
 */
#include "browsing/CounterViewLittle.h"

#include <cmath>
#include <string>

#include "browsing/WhiteLabels.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/BezierPath.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

namespace {

// Layouts are drawn for a 414-pt-wide phone; an iPad keeps them as drawn.
double layoutScale() {
  // On a pad the scale is exactly 1; elsewhere a 375-pt-wide screen gives 375 / 414 ≈ 0.906.
  if (uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad) return 1;
  return uikit::Screen::mainScreen().bounds().size.width / 414.0;
}

// True only for a pad whose current screen bounds are wider than tall; a phone in landscape gives
// false.
bool isPadInLandscape() {
  const auto size = uikit::Screen::mainScreen().bounds().size;
  return uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad &&
         size.width > size.height;
}

// Any alpha other than exactly 0 becomes 0, so a view left at 0.5 is hidden rather than shown.
void toggleAlpha(const std::shared_ptr<uikit::View>& view) {
  if (view) view->setAlpha(view->alpha() == 0.0 ? 1.0 : 0.0);
}

// Drops the fraction toward zero: 5.9 gives 5 and -0.5 gives 0.
long truncated(double value) { return static_cast<long>(value); }

}  // namespace

// Invalidating the run-loop timer here stops further ticks; the tick itself holds the panel only
// weakly.
CounterViewLittle::~CounterViewLittle() { stopRefresh(); }

void CounterViewLittle::awakeFromNib() {
  View::awakeFromNib();
  // Set before startRefresh so that a later didMoveToWindow may restart the tick; before this,
  // window changes can only stop it.
  awoken_ = true;
  // The tick may fire before findSubviewsByTag has run; setNeedsDisplay2 returns early while no
  // slider is known.
  startRefresh();
  findSubviewsByTag();
  makeBackground();
  // Puts the slider at its minimum of 1 and places the floating label over the thumb.
  floatingLabelUpdateFrame(1);
}

void CounterViewLittle::startRefresh() {
  // Guards against a second repeating timer when awakeFromNib and didMoveToWindow both start the
  // refresh.
  if (isRefreshing()) return;
  std::weak_ptr<CounterViewLittle> weak = self<CounterViewLittle>();
  // The run loop keeps the timer; the panel is held weakly so that it can go away.
  timer_ = foundation::Timer::scheduledTimerWithTimeInterval(kRefreshInterval, true, [weak] {
    if (auto counter = weak.lock()) counter->setNeedsDisplay2();
  });
}

void CounterViewLittle::stopRefresh() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void CounterViewLittle::didMoveToWindow() {
  View::didMoveToWindow();
  // Leaving the window stops the tick; coming back restarts it only once the nib has awoken.
  if (!window()) {
    stopRefresh();
  } else if (awoken_) {
    startRefresh();
  }
}

void CounterViewLittle::findSubviewsByTag() {
  // Only direct children are matched by tag; a tagged view of the wrong type leaves its field
  // empty, because the cast gives null.
  const double k = layoutScale();
  for (const auto& subview : subviews()) {
    switch (subview->tag()) {
      case kSliderTag:
        if (auto slider = std::dynamic_pointer_cast<uikit::Slider>(subview)) {
          slider_ = slider;
          // With continuous off, the slider does not send valueChanged at each step of a drag.
          slider->setContinuous(false);
          // Example: a scale of 0.906 gives 17 × 0.906 = 15.4, truncated to a 15-pt square thumb.
          const int side = static_cast<int>(17 * k);
          if (auto thumb = uikit::Image::imageNamed("slideThumb.png")) {
            slider->setThumbImage(DataParseSingleton::scaleImage(thumb, side, side),
                                  uikit::ControlState::normal);
          }
          // Matches the 1-based positions the delegate receives; floatingLabelUpdateFrame(1) in
          // awakeFromNib relies on it.
          slider->setMinimumValue(1.0);
          auto me = self<CounterViewLittle>();
          // All three targets are the panel itself; touch-up inside and drag exit both end in
          // updateSlider, which reports the value.
          slider->addTarget(me, &CounterViewLittle::sliderValueChanged, uikit::ControlEvents::valueChanged);
          slider->addTarget(me, &CounterViewLittle::dragExit, uikit::ControlEvents::touchDragExit);
          slider->addTarget(me, &CounterViewLittle::touchUp, uikit::ControlEvents::touchUpInside);
        }
        break;
      case kLabelStartTag:
        labelStart_ = std::dynamic_pointer_cast<uikit::Label>(subview);
        break;
      case kOkButtonTag:
        if (auto button = std::dynamic_pointer_cast<uikit::Button>(subview)) {
          okButton_ = button;
          button->addTarget(self<CounterViewLittle>(), &CounterViewLittle::closeAnimate,
                            uikit::ControlEvents::touchUpInside);
        }
        break;
      case kLabelEndTag:
        labelEnd_ = std::dynamic_pointer_cast<uikit::Label>(subview);
        break;
      case kLabelTag:
        label_ = std::dynamic_pointer_cast<uikit::Label>(subview);
        break;
      case kLabelFloatingTag:
        labelFloating_ = std::dynamic_pointer_cast<uikit::Label>(subview);
        break;
      default:
        break;
    }
  }
}

void CounterViewLittle::makeBackground() {
  // Built from the corner radius as it stands before this method sets a new one; each tick later
  // rebuilds the path with the current radius.
  const auto shadowPath = uikit::BezierPath::bezierPathWithRoundedRect(bounds(), layer()->cornerRadius());
  layer()->setShadowColor(uikit::Color::blackColor());

  // System major version 10 and above gets the prominent blur; older systems get the light one.
  const auto style =
      systemMajorVersion() >= 10 ? uikit::BlurEffectStyle::prominent : uikit::BlurEffectStyle::light;
  // Calling makeBackground again replaces the old blur instead of stacking a second one.
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ =
      std::make_shared<uikit::VisualEffectView>(uikit::BlurEffect::effectWithStyle(style), bounds());
  backgroundView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  addSubview(backgroundView_);
  auto me = self<uikit::View>();
  // Pins all four edges of the blur to the panel, so it resizes with the width animation.
  for (auto attribute : {uikit::LayoutAttribute::leading, uikit::LayoutAttribute::trailing,
                         uikit::LayoutAttribute::top, uikit::LayoutAttribute::bottom}) {
    // Held by the blur: the layout pass reads constraints from the views they position.
    backgroundView_->addConstraint(uikit::LayoutConstraint::constraintWithItem(
        backgroundView_, attribute, uikit::LayoutRelation::equal, me, attribute, 1, 0));
  }

  // Round the blur by clipping, then let the panel's own layer draw its shadow outside.
  const double radius = uikit::Screen::mainScreen().bounds().size.width / 414.0 * 5;
  setClipsToBounds(true);
  // The radius is 5 pt scaled by screen width, for example 375 / 414 × 5 ≈ 4.5; unlike
  // layoutScale, it is scaled on a pad too.
  layer()->setCornerRadius(radius);
  backgroundView_->setClipsToBounds(true);
  backgroundView_->layer()->setCornerRadius(radius);
  backgroundView_->setUserInteractionEnabled(true);
  setBackgroundColor(uikit::Color::clearColor());
  // Keeps the blur behind the tagged labels, slider and button already in the panel.
  sendSubviewToBack(backgroundView_);
  // The panel ends unclipped so its layer shadow shows, while the blur keeps its own clipping and
  // rounded corners.
  setClipsToBounds(false);
  layer()->setShadowOffset({0, 2});
  // 0.4 passes through float, so the stored opacity is the float's nearest value, not exactly 0.4.
  layer()->setShadowOpacity(static_cast<double>(0.4f));
  layer()->setShadowRadius(0.5);
  layer()->setShadowPath(shadowPath);
}

void CounterViewLittle::setNeedsDisplay2() {
  // While a resize animation runs, the presentation layer carries the on-screen bounds, so the
  // shadow follows the moving edge; with no presentation layer the model bounds are used.
  const auto shown = layer()->presentationLayer();
  layer()->setShadowPath(uikit::BezierPath::bezierPathWithRoundedRect(shown ? shown->bounds() : bounds(),
                                                                      layer()->cornerRadius()));
  auto slider = this->slider();
  if (!slider) return;
  // Every seventh position is skipped on purpose: the thumb steps back from it without telling the owner.
  const long value = truncated(slider->value());
  // Example: a value of 6 or 13 gives (value + 1) % 7 == 0, so the slider is set to 5 or 12; a
  // value of 7 is left alone.
  if ((value + 1) % 7 == 0) {
    slider->setValue(static_cast<double>(value - 1));
    // Called directly, so the value is rounded and the label moved, but the delegate is not told.
    sliderValueChanged(slider);
  }
  // Runs on every tick, so the label stays over the thumb even when nothing has changed.
  floatingLabelUpdateFrame(truncated(slider->value()));
}

void CounterViewLittle::sliderValueChanged(const std::shared_ptr<uikit::Slider>& slider) {
  if (!slider) return;
  // Rounds to the nearest whole position, with halves going away from zero: 4.5 becomes 5 and 4.4
  // becomes 4.
  const double rounded = std::round(slider->value());
  slider->setValue(rounded);
  floatingLabelUpdateFrame(truncated(rounded));
}

void CounterViewLittle::touchUp(const std::shared_ptr<uikit::Control>&) { updateSlider(); }

void CounterViewLittle::dragExit(const std::shared_ptr<uikit::Control>&) { updateSlider(); }

// Only the delegate has to be present; without a slider the reported position is 0. The value is
// sent before counterViewLittleStartTouch.
void CounterViewLittle::updateSlider() {
  auto slider = this->slider();
  auto delegate = this->delegate();
  if (!delegate) return;
  delegate->counterViewSliderValueChange(slider ? truncated(slider->value()) : 0);
  delegate->counterViewLittleStartTouch();
}

void CounterViewLittle::floatingLabelUpdateFrame(long value) {
  auto slider = this->slider();
  if (!slider) return;
  // Writes the value back to the slider; callers pass whole numbers, so the slider ends on an
  // integer position.
  slider->setValue(static_cast<double>(value));
  auto floating = labelFloating();
  if (floating) floating->setText(std::to_string(truncated(slider->value())));

  const double k = layoutScale();
  // The thumb rect comes from the slider's own track geometry, and its centre gives the x position
  // the label follows.
  const auto track = slider->trackRectForBounds(slider->bounds());
  const auto thumb = slider->thumbRectForBounds(slider->bounds(), track, slider->value());
  const double centre = thumb.origin.x + thumb.size.width * 0.5;
  const double width = floating ? floating->frame().size.width : 0;
  auto leading = counterViewFloatingLabelLeadingConstraint();
  // Without the leading constraint the text still updates, but the label does not move.
  if (!leading) return;
  if (uikit::Application::sharedApplication().userInterfaceLayoutDirection() ==
      uikit::UserInterfaceLayoutDirection::rightToLeft) {
    // Right-to-left layouts measure from the track's far end. Example with k = 1, a 300-pt track,
    // thumb centre 115 and a 40-pt label: 300 − (115 − 20 + 4) = 201.
    leading->setConstant(track.size.width - (centre - width * 0.5 + 4 * k));
  } else {
    // The same numbers left-to-right give 115 − 20 − 3 = 92, putting the label's middle 3 pt left
    // of the thumb centre.
    leading->setConstant(centre - width * 0.5 - 3 * k);
  }
}

void CounterViewLittle::openAnimate() {
  // Set before the animation starts, so alphaAnimation's first fade already sees the panel as big.
  isBig_ = true;
  // Both the width constant and the height-to-width multiplier depend on pad landscape; runAnimate
  // applies them.
  runAnimate(isPadInLandscape() ? 100 : 185, kOpenAspect);
}

void CounterViewLittle::closeAnimate() {
  isBig_ = false;
  // Also the OK button's target.
  runAnimate(isPadInLandscape() ? -70 : 0, kClosedAspect);
}

// Returns the last constraint on the panel that ties height to width, in either order, or null
// when there is none.
std::shared_ptr<uikit::LayoutConstraint> CounterViewLittle::aspectConstraint() const {
  using uikit::LayoutAttribute;
  std::shared_ptr<uikit::LayoutConstraint> found;
  for (const auto& c : constraints()) {
    const auto a = c->firstAttribute();
    const auto b = c->secondAttribute();
    if ((a == LayoutAttribute::height && b == LayoutAttribute::width) ||
        (a == LayoutAttribute::width && b == LayoutAttribute::height)) {
      found = c;
    }
  }
  return found;
}

void CounterViewLittle::runAnimate(long width, double multiplier) {
  // The delegate hears once here, before the fade out, and once more after the fade in.
  if (auto delegate = this->delegate()) delegate->counterViewLittleTouch();
  std::weak_ptr<CounterViewLittle> weak = self<CounterViewLittle>();
  // The first fade hides whichever set is showing before the size changes.
  alphaAnimation([weak, width, multiplier] {
    auto counter = weak.lock();
    if (!counter) return;
    // The old constraint is replaced rather than edited because a constraint's multiplier is fixed
    // once created; the new one sets height = width × multiplier.
    if (auto aspect = counter->aspectConstraint()) counter->removeConstraint(aspect);
    counter->addConstraint(uikit::LayoutConstraint::constraintWithItem(
        counter, uikit::LayoutAttribute::height, uikit::LayoutRelation::equal, counter,
        uikit::LayoutAttribute::width, multiplier, 0));
    uikit::View::animateWithDuration(
        kResizeDuration,
        [weak, width] {
          auto c = weak.lock();
          if (!c) return;
          if (auto constraint = c->widthConstraint()) constraint->setConstant(static_cast<double>(width));
          // Laying out the superview animates the width change along with anything positioned
          // against the panel.
          if (auto parent = c->superview()) parent->layoutIfNeeded();
        },
        [weak](bool finished) {
          // An interrupted resize skips both the second fade and the second delegate call.
          if (!finished) return;
          if (auto c = weak.lock()) {
            c->alphaAnimation([weak] {
              auto again = weak.lock();
              if (!again) return;
              if (auto delegate = again->delegate()) delegate->counterViewLittleTouch();
            });
          }
        });
  });
}

// Toggles one of two sets of views over kFadeStep, then runs block, whether or not the fade
// finished.
void CounterViewLittle::alphaAnimation(std::function<void()> block) {
  std::weak_ptr<CounterViewLittle> weak = self<CounterViewLittle>();
  uikit::View::animateWithDuration(
      kFadeStep,
      [weak] {
        auto c = weak.lock();
        if (!c) return;
        auto label = c->label();
        auto labelEnd = c->labelEnd();
        const bool labelShown = label && label->alpha() != 0.0;
        const bool groupHidden = !labelEnd || labelEnd->alpha() == 0.0;
        // Opening: the label is visible, so it is hidden; after the resize isBig is true and the
        // label is hidden, so the group is shown. Closing: the group is visible and isBig is
        // false, so the group is hidden; then the label is hidden, the panel is not big and the
        // group is hidden, so the label is shown.
        if (labelShown || (!c->isBig() && groupHidden)) {
          toggleAlpha(label);
        } else {
          toggleAlpha(labelEnd);
          toggleAlpha(c->labelStart());
          toggleAlpha(c->slider());
          toggleAlpha(c->okButton());
          toggleAlpha(c->labelFloating());
        }
      },
      [block = std::move(block)](bool) {
        if (block) block();
      });
}

void CounterViewLittle::touchesEnded(const uikit::Touches&, const uikit::Event&) {
  if (auto delegate = this->delegate()) delegate->touchCounterViewLittle();
  // A tap on an open panel only notifies the delegate; closing goes through the OK button.
  if (!isBig_) openAnimate();
}

void CounterViewLittle::changeColorForText(const std::shared_ptr<uikit::View>& view) {
  makeLabelsWhite(view);
}

}  // namespace tesvane
