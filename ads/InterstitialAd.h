#pragma once
#include <cstdint>
#include <memory>

#include "ads/IInterstitialInput.h"
#include "ads/IInterstitialOutput.h"
#include "ads/InterstitialAdDelegate.h"
#include "ads/InterstitialType.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The interstitial facade: one network wrapper at a time, AdMob first and AppLovin MAX after an AdMob load
// failure, for the rest of this facade's life. Make it with std::make_shared: the wrappers report to it
// through a weak reference.
class InterstitialAd : public IInterstitialOutput, public std::enable_shared_from_this<InterstitialAd> {
 public:
  InterstitialAd() = default;

  // The occasion reported with the next presentation; kept until set again.
  InterstitialType type() const { return type_; }
  void setType(InterstitialType type) { type_ = type; }
  // A raw occasion value; one outside 0...5 leaves the occasion as it was (with a console line).
  void setType(std::int64_t rawValue);

  std::shared_ptr<InterstitialAdDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<InterstitialAdDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<IInterstitialInput>& interstitial() const { return interstitial_; }

  // The current wrapper's readiness; NO without one.
  bool isReady() const;
  // With ads switched off remotely: tells the delegate `receiveAd` at once and loads nothing. Otherwise
  // makes the AdMob wrapper when there is none and loads on the current wrapper.
  void createInterstitialAd();
  // Hands a ready ad to its network and logs "interstitial_shown" with the occasion; nothing without one.
  void presentFromRootViewController(const std::shared_ptr<uikit::ViewController>& vc);

  void interstitialDidReceive() override;
  void interstitialWillDisappear() override;
  void interstitialDidDisappear() override;
  // Moves to a new AppLovin MAX wrapper and loads there.
  void interstitialDidFailToLoad() override;

 private:
  void logPresentation();

  InterstitialType type_ = InterstitialType::start;
  // Weak: the catalogue that owns this facade is its delegate.
  std::weak_ptr<InterstitialAdDelegate> delegate_;
  std::shared_ptr<IInterstitialInput> interstitial_;
};

}  // namespace tesvane
