#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uikit {
class ViewController;
}

namespace tesvane {

// The base wallpaper screen's first-run decisions: the consent question for personalised ads, the first-run
// tutorial (or onboarding screen) and the end of the start screen. The screen owns one and calls
// `checkConset` after every "ImagesLoadedNotification" (the pager also from its view load); it answers the
// tutorial's delegate calls through `skipPressWithScreen` and `useAdsAndLimits`.
class FirstRunFlow : public std::enable_shared_from_this<FirstRunFlow> {
 public:
  // What the flow needs of its screen; unset entries do nothing (with a console line where it matters).
  struct Screen {
    std::weak_ptr<uikit::ViewController> controller;
    // The start image's alpha (`backgroundImageView`).
    std::function<double()> startImageAlpha;
    std::function<void()> showTutorial;
    // Presents the onboarding screen; `finish` is its finishBlock.
    std::function<void(std::function<void()> finish)> presentOnboarding;
    // The screen's onboarding flag (its pager counts no pages while it is set).
    std::function<void(bool onScreen)> setOnboardingOnScreen;
    // After the onboarding: the visible page brought up to date and, a moment later, played.
    std::function<void()> onboardingFinished;
    // Asks the centre's wallpaper controller to show its banner area.
    std::function<void()> showBottomBanner;
    // Unity Ads consent metadata ("gdpr.consent").
    std::function<void(bool consent)> setUnityConsent;
  };

  // The stored answers of "kConsentGDRP": 0 none, 1 allowed, 2 later, 3 refused.
  static constexpr std::int64_t kConsentNone = 0;
  static constexpr std::int64_t kConsentAllowed = 1;
  static constexpr std::int64_t kConsentLater = 2;
  static constexpr std::int64_t kConsentRefused = 3;

  static std::shared_ptr<FirstRunFlow> make(Screen screen);

  void checkConset();
  void showConsent();
  bool needShowTutorial();
  void skipPressWithScreen(std::int64_t screen);
  void useAdsAndLimits();
  // The "GDRP" popup's result (1 OK, 0 No, 2 later).
  void consentAnswered(std::int64_t result);

  bool onboardingOnScreen() const { return onboardingOnScreen_; }
  void setOnboardingOnScreen(bool onScreen);
  // The first run shows the onboarding screen instead of the tutorial (setting "StoreV2IsActive", NO).
  static bool storeV2isActive();
  // The publisher identifiers sent with the consent request: the AdMob ad-unit settings that are set.
  static std::vector<std::string> publisherIdentifiers();

 private:
  explicit FirstRunFlow(Screen screen) : screen_(std::move(screen)) {}
  void consentInfoUpdated(bool failed);
  void startOnboarding();
  void presentOnboardingNow();
  void showTransparentOverlay();
  static void endStartScreen();

  Screen screen_;
  bool onboardingOnScreen_ = false;
  // An onboarding start waits for the preloader: later checks must not replace it.
  bool onboardingPending_ = false;
};

}  // namespace tesvane
