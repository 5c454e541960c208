/*
 * Builds the onboarding screen's views when the interface file "OnboardingViewController" is
 * loaded. The builder makes a black full-screen root holding a video background, a gradient
 * overlay, two white labels, page dots and a next button, with the lower views at fixed distances
 * above the screen's bottom. When the owner is an OnboardingViewController, it hands the owner
 * each view and routes the button to its nextScreen.
 */
#include "resources/OnboardingInterfaceFiles.h"

#include <mutex>

#include "firstrun/OnboardingViewController.h"
#include "firstrun/VideoImagePlayerView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"
#include "viewkit/CustomPageControl.h"
#include "viewkit/V2ButtonWithArrow.h"

namespace tesvane {

namespace {

using namespace uikit::Autoresizing;

uikit::Nib::Objects buildOnboarding(const std::shared_ptr<uikit::Object>& owner) {
  // The main screen's bounds, whatever the owner's size. On a height of 812 the title starts at
  // 482, the text at 572, the dots at 652, and the button spans 692 to 748.
  const uikit::Rect bounds = uikit::Screen::mainScreen().bounds();
  const double w = bounds.size.width;
  const double h = bounds.size.height;
  auto root = std::make_shared<uikit::View>(bounds);
  root->setAutoresizingMask(flexibleWidth | flexibleHeight);
  root->setBackgroundColor(uikit::Color::blackColor());

  auto background = std::make_shared<VideoImagePlayerView>(bounds);
  background->setAutoresizingMask(flexibleWidth | flexibleHeight);
  background->setAccessibilityIdentifier("onboardingBackground");
  root->addSubview(background);
  auto gradient = std::make_shared<uikit::View>(bounds);
  gradient->setAutoresizingMask(flexibleWidth | flexibleHeight);
  // The overlay takes no touches.
  gradient->setUserInteractionEnabled(false);
  root->addSubview(gradient);

  auto big = std::make_shared<uikit::Label>(uikit::Rect(24, h - 330, w - 48, 84));
  big->setNumberOfLines(2);
  big->setTextColor(uikit::Color::whiteColor());
  // A flexible width and top margin keep the label's distance to the bottom edge and its side
  // insets when the root is resized.
  big->setAutoresizingMask(flexibleWidth | flexibleTopMargin);
  big->setAccessibilityIdentifier("onboardingTitle");
  root->addSubview(big);
  auto small = std::make_shared<uikit::Label>(uikit::Rect(24, h - 240, w - 48, 60));
  small->setNumberOfLines(0);
  small->setTextColor(uikit::Color::whiteColor());
  small->setAutoresizingMask(flexibleWidth | flexibleTopMargin);
  small->setAccessibilityIdentifier("onboardingText");
  root->addSubview(small);
  auto dots = std::make_shared<CustomPageControl>(uikit::Rect(24, h - 160, 56, 16));
  dots->setAutoresizingMask(flexibleTopMargin);
  dots->setAccessibilityIdentifier("onboardingDots");
  root->addSubview(dots);
  auto next = std::make_shared<V2ButtonWithArrow>(uikit::Rect(24, h - 120, w - 48, 56));
  next->setAutoresizingMask(flexibleWidth | flexibleTopMargin);
  next->setAccessibilityIdentifier("onboardingNext");
  root->addSubview(next);

  // Any other owner, or none, gets the same views with no outlets set and a button with no target.
  if (auto screen = std::dynamic_pointer_cast<OnboardingViewController>(owner)) {
    screen->setVideoImagePlayer(background);
    screen->setGradientView(gradient);
    screen->setBigLabel(big);
    screen->setSmallLabel(small);
    screen->setPageView(dots);
    screen->setNextButton(next);
    next->addTarget(screen, &OnboardingViewController::nextScreen, uikit::ControlEvents::touchUpInside);
  }
  return {root};
}

}  // namespace

void registerOnboardingInterfaceFiles() {
  static std::once_flag once;
  std::call_once(once, [] { uikit::Nib::registerBuilder("OnboardingViewController", buildOnboarding); });
}

}  // namespace tesvane
