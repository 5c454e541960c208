#pragma once
#include <string>

#include "platform/admob/FullScreenAd.h"

// What the network wrappers share.
namespace tesvane::AdSupport {

// A new AdMob request, asking for non-personalised ads when the catalogue says the user has not agreed.
admob::Request admobRequest();
// The click on an ad: "ad_click" with "ad_type" ("interstitial", "reward" or "banner").
void logClick(const char* adType);
// A click on an AppLovin MAX or Unity Ads banner: "ad_click" and, straight to the event-analytics client,
// "click_bottom_banner".
void logBannerClick();

// Build settings of the AppLovin MAX units.
inline constexpr const char* kAppLovinInterstitialUnit = "ApplovinInterstitialUnitID";
inline constexpr const char* kAppLovinRewardedUnit = "ApplovinRewardedUnitID";
inline constexpr const char* kAppLovinBannerUnit = "ApplovinBannerUnitID";
// Build setting of the AdMob native unit.
inline constexpr const char* kAdmobNativeUnit = "AdmobNativeUnitID";

}  // namespace tesvane::AdSupport
