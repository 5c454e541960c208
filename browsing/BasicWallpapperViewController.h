#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/BannerAd.h"
#include "ads/BannerAdDelegate.h"
#include "browsing/InternetAlertViewController.h"
#include "browsing/WallpapesCollectionView.h"
#include "catalogue/HomeScreen.h"
#include "firstrun/TutorialViewDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/ViewDeckController.h"

namespace tesvane {

class FirstRunFlow;

// The base of both home screens: the list of the current wallpapers, the start image, the side-menu button
// and its animation, the shortcut stack beside the open menu, rotation, the pending deep link, the watch
// link's start and the two banner areas.
class BasicWallpapperViewController : public InternetAlertViewController,
                                      public HomeScreen,
                                      public BannerAdDelegate,
                                      public uikit::ViewDeckControllerDelegate,
                                      public TutorialViewDelegate {
 public:
  enum class ScrollDirection { up, down };
  static constexpr const char* kCloseMenuNotification = "kCloseMenuNotification";

  BasicWallpapperViewController();
  ~BasicWallpapperViewController() override;
  std::string className() const override { return "BasicWallpapperViewController"; }

  // Subclasses load an interface file that connects the outlets; the base screen builds its own.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Outlets.
  std::shared_ptr<uikit::LayoutConstraint> yMenuConstraint() const { return yMenuConstraint_.lock(); }
  void setYMenuConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) { yMenuConstraint_ = c; }
  std::shared_ptr<uikit::LayoutConstraint> xMenuConstraint() const { return xMenuConstraint_.lock(); }
  void setXMenuConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) { xMenuConstraint_ = c; }
  std::shared_ptr<uikit::ImageView> backgroundImageView() const { return backgroundImageView_.lock(); }
  void setBackgroundImageView(const std::shared_ptr<uikit::ImageView>& v) { backgroundImageView_ = v; }
  std::shared_ptr<WallpapesCollectionView> collectionView() const { return collectionView_.lock(); }
  void reloadWallpaperList() override;
  void hideStartImage() override;
  void setCollectionView(const std::shared_ptr<WallpapesCollectionView>& v) { collectionView_ = v; }
  std::shared_ptr<uikit::Button> leftMenuButton() const { return leftMenuButton_.lock(); }
  void setLeftMenuButton(const std::shared_ptr<uikit::Button>& b) { leftMenuButton_ = b; }
  std::shared_ptr<uikit::LayoutConstraint> bottomBannerHeight() const { return bottomBannerHeight_.lock(); }
  void setBottomBannerHeight(const std::shared_ptr<uikit::LayoutConstraint>& c) { bottomBannerHeight_ = c; }
  std::shared_ptr<uikit::View> bannerView() const { return bannerView_.lock(); }
  void setBannerView(const std::shared_ptr<uikit::View>& v) { bannerView_ = v; }
  std::shared_ptr<uikit::LayoutConstraint> bannerViewBottomConstraint() const {
    return bannerViewBottomConstraint_.lock();
  }
  void setBannerViewBottomConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    bannerViewBottomConstraint_ = c;
  }
  std::shared_ptr<uikit::LayoutConstraint> topBannerHeight() const { return topBannerHeight_.lock(); }
  void setTopBannerHeight(const std::shared_ptr<uikit::LayoutConstraint>& c) { topBannerHeight_ = c; }
  std::shared_ptr<uikit::View> topBanerView() const { return topBanerView_.lock(); }
  void setTopBanerView(const std::shared_ptr<uikit::View>& v) { topBanerView_ = v; }
  std::shared_ptr<uikit::LayoutConstraint> topBannerViewConstraint() const {
    return topBannerViewConstraint_.lock();
  }
  void setTopBannerViewConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    topBannerViewConstraint_ = c;
  }

  const std::shared_ptr<BannerAd>& bannerAd() const { return bannerAd_; }
  // Before the view loads, which hands the facade the banner areas.
  void setBannerAd(std::shared_ptr<BannerAd> ad) { bannerAd_ = std::move(ad); }
  bool isAppOpen() const { return isAppOpen_; }
  void setIsAppOpen(bool open) { isAppOpen_ = open; }
  bool onboardingOnScreen() const { return onboardingOnScreen_; }
  void setOnboardingOnScreen(bool on) { onboardingOnScreen_ = on; }

  // Shared by every home screen; main thread only.
  static bool leftMenuOpen();
  static void setLeftMenuOpen(bool open);
  static ScrollDirection scrollDirection();
  static void setScrollDirection(ScrollDirection direction);

  // The list.
  void imagesLoaded(const foundation::Notification& notification);
  void checkIfAppOpenFromUrl();
  void rotation();
  bool isSecretWallpaperShow() const;
  bool isImageForCurrentWallpaperAvailableWithObject(const WallpaperRecordPtr& record) const;
  bool isDataForCurrentWallpaperAvailableWithObject(const WallpaperRecordPtr& record) const;
  static std::int64_t indxWAWithIdx(std::int64_t idx) { return idx - idx / 7; }
  static std::int64_t fullIdxWithIdx(std::int64_t idx) { return idx; }
  static double getSIZE();

  // Popups: dropped, block never called, while a popup stands on this screen.
  void createSplash(const std::string& name, std::function<void(std::int64_t)> reseultBlock);

  // Side menu.
  void openLeftMenu();
  void openMenuAnimation();
  void closeAll();
  void settingsPress();
  void infoPress();
  void ratePress();
  bool willCloseSide(uikit::ViewDeckController& container, uikit::ViewDeckSide side) override;

  // Shared-element transition from another screen.
  void willStartAnimatingFrom(const std::shared_ptr<uikit::ViewController>& from) override;

  // Banner areas.
  void showBottomBanner();
  void showBottomBanner(bool flag);
  void hideBottomBanner(bool flag);
  void showBottomBannerWithoutChecks();
  void hideBottomBannerWithoutChecks();
  void bannerAdLoad() override;
  // Takes the areas' height; the slides keep reading the facade's own banner height.
  void bannerHeightChangedWithNewHeight(double height) override;
  virtual void showBottomAnimationWithDisableMenuButton(bool /*flag*/) {}
  virtual void hideBottomAnimationWithDisableMenuButton(bool /*flag*/) {}

  // Consent, tutorial or onboarding, and the end of the start screen: the first-run flow's.
  virtual void checkConset();
  // The tutorial's answers go to the first-run flow.
  void skipPressWithScreen(long screen) override;
  void useAdsAndLimits() override;

  // Carries out a pending deep link on this screen (the deep-link navigator installs it).
  static void setDeepLinkHandler(std::function<void(BasicWallpapperViewController&)> handler);

  // A live page at rest with its image and video starts playing (nothing while an ad fills the screen).
  void playLiveWallpaper();
  // A promo page's line on the strip over the banner area; without a text (no remote value) no strip, so a
  // promo page never shows the line of the one before.
  virtual void showPromoText(const std::optional<std::string>& text);
  virtual void removePromo();
  const std::optional<std::string>& promoText() const { return promoText_; }
  // Tokens removed when this screen goes (subclasses register their own observers too).
  void addObserverToken(foundation::ObserverToken token) { observers_.push_back(std::move(token)); }

  // The shortcut stack beside the open menu, once placed.
  std::shared_ptr<uikit::View> shortcutStack() const { return shortcutStack_.lock(); }

 private:
  void buildInterface(const std::shared_ptr<uikit::View>& root);
  void observeNotifications();
  void checkNewVersion();
  void addShortcutStack();
  void refill();
  void layoutAnimated();
  static std::shared_ptr<uikit::ViewDeckController> container();
  bool showsPopup() const;
  void makeFirstRunFlow();

  std::weak_ptr<uikit::LayoutConstraint> yMenuConstraint_;
  std::weak_ptr<uikit::LayoutConstraint> xMenuConstraint_;
  std::weak_ptr<uikit::ImageView> backgroundImageView_;
  std::weak_ptr<WallpapesCollectionView> collectionView_;
  std::weak_ptr<uikit::Button> leftMenuButton_;
  std::weak_ptr<uikit::LayoutConstraint> bottomBannerHeight_;
  std::weak_ptr<uikit::View> bannerView_;
  std::weak_ptr<uikit::LayoutConstraint> bannerViewBottomConstraint_;
  std::weak_ptr<uikit::LayoutConstraint> topBannerHeight_;
  std::weak_ptr<uikit::View> topBanerView_;
  std::weak_ptr<uikit::LayoutConstraint> topBannerViewConstraint_;
  std::shared_ptr<BannerAd> bannerAd_;
  std::vector<foundation::ObserverToken> observers_;
  std::shared_ptr<FirstRunFlow> firstRunFlow_;
  bool isAppOpen_ = false;
  bool onboardingOnScreen_ = false;
  std::weak_ptr<uikit::View> shortcutStack_;
  std::optional<std::string> promoText_;
  // Keep the constraints and the banner areas the built-in interface makes (the outlets hold them weakly).
  std::vector<std::shared_ptr<uikit::LayoutConstraint>> ownConstraints_;
};

}  // namespace tesvane
