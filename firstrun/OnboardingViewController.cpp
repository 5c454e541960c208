/*
 * Fills a welcome screen from one of two fixed sets of texts, background and analytics events,
 * styles its labels and next button, and steps through the two-screen sequence. The first screen
 * pushes a fresh second screen that carries the same finish block. The second screen closes the
 * sequence, and close hands the finish block out at most once.
 */
#include "firstrun/OnboardingViewController.h"

#include <utility>

#include "catalogue/Logger.h"
#include "catalogue/ResourceManager.h"
#include "platform/uikit/NavigationController.h"
#include "viewkit/ColorExtensions.h"
#include "viewkit/FontPalette.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {
struct ScreenVocabulary {
  LoggerEvent shown;
  ResourceID title;
  ResourceID text;
  ResourceID button;
  ResourceID background;
  LoggerEvent next;
};

// Both sets are built once, on first use; false selects the second screen's set.
const ScreenVocabulary& vocabulary(bool first) {
  static const ScreenVocabulary kFirst{
      LoggerEvent::first_onboarding_page_shown,  ResourceID::onboard_v2_screen1_title,
      ResourceID::onboard_v2_screen1_text,       ResourceID::onboard_v2_screen1_button,
      ResourceID::onboard_v2_screen1_background, LoggerEvent::press_next_on_first_onboarding_page};
  static const ScreenVocabulary kSecond{
      LoggerEvent::second_onboarding_page_shown, ResourceID::onboard_v2_screen2_title,
      ResourceID::onboard_v2_screen2_text,       ResourceID::onboard_v2_screen2_button,
      ResourceID::onboard_v2_screen2_background, LoggerEvent::press_next_on_second_onboarding_page};
  return first ? kFirst : kSecond;
}

// Passed to the base constructor as the name of the interface to load.
std::string registeredNibName() { return "OnboardingViewController"; }
}  // namespace

OnboardingViewController::OnboardingViewController() : uikit::ViewController(registeredNibName()) {}

void OnboardingViewController::viewDidLoad() {
  uikit::ViewController::viewDidLoad();
  const auto& words = vocabulary(isFirstScreen_);
  Logger::log(words.shown);
  if (auto button = nextButton())
    button->setTitle(ResourceManager::string(words.button), uikit::ControlState::normal);
  if (auto label = bigLabel()) label->setText(ResourceManager::string(words.title));
  if (auto label = smallLabel()) label->setText(ResourceManager::string(words.text));

  if (auto gradient = gradientView())
    addGradientLayerWithColorTop(gradient, clearBlack(), opaqueBlack(), false);
  if (auto label = bigLabel()) label->setFont(FontPalette::largeTitle());
  if (auto button = nextButton()) {
    // Half the frame height gives fully rounded ends, using the height the button has when the
    // view loads.
    button->layer()->setCornerRadius(button->frame().size.height / 2);
    button->layer()->setBorderWidth(2);
    button->layer()->setBorderColor(appPink());
    addGradientLayerWithColorTop(button, appPink(), appDeepPink(), true);
    addInnerShadowLayerWithColor(button, shadowBlack50(), {0, 0}, 6);
    addShadowLayerWithColor(button, shadowBlack32(), {0, 8}, 16);
  }
  // 0 on the first screen, 1 on the pushed second screen.
  if (auto dots = pageView()) dots->setup(pageViewNumber_);
  if (auto background = videoImagePlayer()) background->setResource(words.background);
}

void OnboardingViewController::viewDidAppear(bool animated) {
  uikit::ViewController::viewDidAppear(animated);
  if (auto button = nextButton()) button->startArrowAnimation();
}

void OnboardingViewController::nextScreen() {
  if (nextPressed_) return;
  nextPressed_ = true;
  Logger::log(vocabulary(isFirstScreen_).next);
  if (!isFirstScreen_) {
    close();
    return;
  }
  auto navigation = navigationController();
  if (!navigation) {
    // Nothing to push onto: the button may be pressed again once there is.
    nextPressed_ = false;
    return;
  }
  auto second = std::make_shared<OnboardingViewController>();
  second->setIsFirstScreen(false);
  second->setPageViewNumber(1);
  // Copied, not moved: the first screen keeps its own copy, but only the second screen's close
  // runs a finish block.
  second->setFinishBlock(finishBlock_);
  navigation->pushViewController(second, true);
}

void OnboardingViewController::close() {
  // Taken out before dismissing, so a second close finds none and the block runs at most once per
  // screen.
  auto finish = std::exchange(finishBlock_, nullptr);
  auto run = [finish] {
    if (finish) finish();
  };
  // The navigation container is what was presented; a screen shown without one dismisses itself.
  std::shared_ptr<uikit::ViewController> presented = navigationController();
  if (!presented) presented = self<uikit::ViewController>();
  // Not presented at all: there is nothing to dismiss, so the finish block runs at once.
  if (!presented->presentingViewController()) {
    run();
    return;
  }
  presented->dismissViewControllerAnimated(true, run);
}

}  // namespace tesvane
