#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace uikit {
class View;
class ViewController;
}  // namespace uikit

namespace tesvane {

class DataParseSingleton;
class InterstitialAd;

// The tag of the popup window: one popup at a time on a screen, and every "is a popup up" check looks for it.
inline constexpr long kPopupTag = 789;

// What the catalogue drives in the rooms above it: the ad facades, the popup window and the watch link. The
// catalogue may not include those rooms, so app/ installs the real services at launch; until then every call
// does nothing, which lets the catalogue run on its own (the widget, the catalogue's own tests).
class AppServices {
 public:
  using PopupBlock = std::function<void(std::int64_t result, const std::shared_ptr<void>& button)>;

  virtual ~AppServices() = default;

  // The installed services, or the do-nothing ones.
  static std::shared_ptr<AppServices> current();
  static void install(std::shared_ptr<AppServices> services);

  // A new interstitial facade with `owner` as its delegate, already loading; none without ads.
  virtual std::shared_ptr<InterstitialAd> makeInterstitial(const std::shared_ptr<DataParseSingleton>& owner);
  virtual bool isInterstitialReady(const std::shared_ptr<InterstitialAd>& ad) const;
  // Presents `ad` over `from`, reported as the start occasion.
  virtual void presentStartInterstitial(const std::shared_ptr<InterstitialAd>& ad,
                                        const std::shared_ptr<uikit::ViewController>& from);
  // Starts loading the shared rewarded video with `owner` as its delegate.
  virtual void loadRewarded(const std::shared_ptr<DataParseSingleton>& owner);

  // Lays the popup named `name` over `screen`, animated in; `block` gets the answer.
  virtual void presentPopup(const std::string& name, const std::shared_ptr<uikit::View>& screen,
                            PopupBlock block);

  // The watch link: started once by the home screen; told when a secret wallpaper was unlocked.
  virtual void startWatchLink();
  virtual void secretWallpaperUnlocked();
};

}  // namespace tesvane
