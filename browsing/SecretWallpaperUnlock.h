#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "ads/InterstitialType.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The ad steps shared by both secret-wallpaper overlays. The catalogue singleton holds the callbacks and
// does the unlock; an overlay keeps none of its own.
struct SecretUnlockOptions {
  // The occasion given to an interstitial that stands in for the video; none leaves the facade's own.
  std::optional<InterstitialType> interstitialOccasion;
  // Log "secret_wallpaper_unlock_successfully" when a stand-in interstitial unlocks.
  bool logUnlock = false;
};

// From `host`: a ready rewarded video (its reward unlocks), else a ready interstitial (its close unlocks),
// else the host's "video isn't available" notice for 5 s. No host: nothing. True when an ad came up.
bool presentSecretWallpaperAd(const std::shared_ptr<uikit::ViewController>& host,
                              const SecretUnlockOptions& options);

// Asks the catalogue singleton for a rewarded video; `done` runs once on the main queue with the outcome.
void loadSecretWallpaperVideo(std::function<void(bool loaded)> done);

}  // namespace tesvane
