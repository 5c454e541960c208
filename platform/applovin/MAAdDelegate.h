/*
 * Declares the listener interfaces that simulated AppLovin ads call back: a base set for load,
 * display, hide, click and failure, widened by rewarded-video and banner expand/collapse messages.
 * Every method has an empty body, so a listener overrides only what it needs.
 */
#pragma once
#include <string>

#include "platform/foundation/Error.h"

namespace applovin {

class MAAdDelegate {
 public:
  virtual ~MAAdDelegate() = default;
  virtual void didLoadAd() {}
  virtual void didFailToLoadAdForAdUnitIdentifier(const std::string&, const foundation::Error&) {}
  virtual void didDisplayAd() {}
  virtual void didHideAd() {}
  virtual void didClickAd() {}
  virtual void didFailToDisplayAd(const foundation::Error&) {}
};

class MARewardedAdDelegate : public MAAdDelegate {
 public:
  virtual void didStartRewardedVideo() {}
  virtual void didCompleteRewardedVideo() {}
  virtual void didRewardUser() {}
};

class MAAdViewAdDelegate : public MAAdDelegate {
 public:
  virtual void didExpandAd() {}
  virtual void didCollapseAd() {}
};

}  // namespace applovin
