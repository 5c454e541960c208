/*
 * Drives the wallpaper pager in a real window on the virtual clock, with the network off,
 * simulated ad networks and recorded analytics. The fixture resets process-wide singletons around
 * every test, and newRun builds a fresh device home and defaults. show puts a list on screen once
 * the start image is gone, and pageTo settles the list on a row and reports it as a swipe would.
 * Tests then check the viewed-wallpaper count, the interstitial countdown, popups, button states,
 * promo pages and watch messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/InterstitialAd.h"
#include "ads/PromoBannerView.h"
#include "browsing/CounterViewLittle.h"
#include "browsing/PreviewModeScreen.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DispatchQueue+Once.h"
#include "catalogue/FavoriteICloud.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/Logger.h"
#include "catalogue/ResourcePreloader.h"
#include "firstrun/FirstRunFlow.h"
#include "firstrun/OnboardingViewController.h"
#include "platform/admob/AdSimulator.h"
#include "platform/amplitude/Amplitude.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/parse/Config.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/TransitionAnimator.h"
#include "platform/uikit/Window.h"
#include "support/OfflineServices.h"
#include "support/RemoteConfigValues.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"
#include "viewkit/SplashWindow.h"
#include "watch/WatchPhoneManager.h"

namespace {

using foundation::Value;
using tesvane::WallpaperPagerViewController;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecordPtr;
using tesvane::WallpaperRecords;
using Strings = std::vector<std::string>;

constexpr const char* kApiKey = "0123456789abcdef0123456789abcdef";

// A returning user (consent answered, tutorial seen) on the virtual clock with no server: a window shows a
// pager over a list of still wallpapers; analytics are recorded, ads come from the simulated networks.
class PagerTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // Clears whatever a previous test left in the shared singletons before anything reads it.
    resetProcess();
    transport_ = testing_support::goOffline();
    auto& bundle = foundation::Bundle::main();
    // The interstitial unit identifiers are in the bundle before any InterstitialAd is created.
    bundle.setInfoValue("AdmobInterstitialUnitID", Value("ca-app-pub-0000000000000000/1111111111"));
    bundle.setInfoValue("ApplovinInterstitialUnitID", Value("0123456789abcdef"));
    // Launch number 1; the first-run prompts checked below depend on this count.
    newRun(1);
    catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
    // The pager reaches the catalogue through this shared manager, so it is set before any show.
    tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
    // Registers every image the pager asks for by name. The tests compare these names, such as
    // blur_icon.png against live_big.png.
    for (const char* name : {"Save.png", "Favor_empty.png", "Favor.png", "blur_icon.png", "live_big.png",
                             "thumb_up_button.png", "BackToGrid.png"}) {
      uikit::Image::registerNamed(name, uikit::Image::solid(uikit::Size{44, 44}, 2, 1, 1, 1, 1, name));
    }
  }

  void TearDown() override {
    // Lets timers and animations still pending from the test run out while the pager and window
    // still exist.
    runFor(30);
    window_.reset();
    pager_.reset();
    tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
    catalogue_.reset();
    testing_support::endOffline();
    resetProcess();
    uikit::Image::resetNamedImages();
    // Drains work queued by the resets before the temporary home goes away.
    runUntilIdle();
    home_.reset();
    VirtualClockTest::TearDown();
  }

  // Launch number `runs` of a fresh installation (a new device home): empty defaults but the consent answer,
  // the tutorial seen and the analytics user; no run-once token taken, no event sent.
  void newRun(std::int64_t runs) {
    // Each run gets its own temporary home, so files from an earlier case in the same test are not
    // seen.
    home_ = std::make_unique<testing_support::TempHome>();
    foundation::UserDefaults::resetForTesting();
    tesvane::DispatchQueue::resetOnceTokensForTesting();
    tesvane::Logger::resetForTesting();
    // Re-initialised with the key, so events sent in this run are recorded.
    amplitude::Amplitude::instance().resetForTesting();
    amplitude::Amplitude::instance().initializeApiKey(kApiKey);
    WallpaperPagerViewController::resetClassValuesForTesting();
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setString("pager-test-user", "LoggerOldKey2");
    defaults.setInteger(tesvane::FirstRunFlow::kConsentAllowed, "kConsentGDRP");
    // True here counts as the tutorial already seen; the onboarding test sets false to bring it
    // up.
    defaults.setBool(true, "kShowTutorial");
    // The launch number read by the first-run, widget and invitation prompts.
    defaults.setInteger(runs, "kAppRunCount");
  }

  static void resetProcess() {
    admob::AdSimulator::shared().reset();
    tesvane::Logger::resetForTesting();
    tesvane::FirebaseAnalyticsSender::resetForTesting();
    amplitude::Amplitude::instance().resetForTesting();
    firebase::RemoteConfig::remoteConfig().resetForTesting();
    foundation::Bundle::main().resetForTesting();
    foundation::UserDefaults::resetForTesting();
    uikit::Application::sharedApplication().resetForTesting();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    tesvane::DispatchQueue::resetOnceTokensForTesting();
    WallpaperPagerViewController::resetClassValuesForTesting();
    // An empty URL is the no-promo state that the promo tests check for.
    tesvane::PromoBannerUrlOpener::setUrl("");
    auto watch = tesvane::WatchPhoneManager::shared();
    watch->clearSentMessages();
    // -1 clears the last scroll position sent to the watch, and true lets rows be sent.
    tesvane::WatchPhoneManager::setLastScrollPosition(-1);
    tesvane::WatchPhoneManager::setCanSendScroll(true);
  }

  static WallpaperRecordPtr still(const std::string& id, Value::Dictionary extra = {}) {
    // Every record needs this key for its full image URL; the catalogue derives the cache key from
    // it.
    extra["ipadRetina_RU"] = Value("http://media.test/img/" + id + ".jpg");
    return std::make_shared<WallpaperRecord>("Wallpaper", id, std::nullopt, std::move(extra));
  }
  static WallpaperRecordPtr live(const std::string& id) {
    // A live record is a still with a Video URL; its page is ready only when the video is there
    // too.
    return still(id, {{"Video", Value("http://media.test/video/" + id + ".mov")}});
  }
  static std::shared_ptr<WallpaperRecords> stills(int count) {
    auto list = std::make_shared<WallpaperRecords>();
    // Ids run from w0 to w{count-1}, so row n holds wn.
    for (int i = 0; i < count; ++i) list->push_back(still("w" + std::to_string(i)));
    return list;
  }

  // Puts the record's full image in the disk cache.
  void cacheImage(const WallpaperRecordPtr& record) {
    // The URL comes from the catalogue, as the pager computes it, so the cached file sits under
    // the key the pager checks.
    auto url = catalogue_->imageUrlFromModel(record);
    ASSERT_TRUE(url);
    auto key = imagecache::ImageCache::cacheKeyForURL(*url);
    ASSERT_TRUE(key);
    auto image = uikit::Image::solid(uikit::Size{4, 4}, 1, 0.2, 0.3, 0.4);
    // Any JPEG will do; only its presence under the key matters to these tests.
    imagecache::ImageCache::sharedImageCache().storeImageDataToDisk(*image->jpegData(0.9), *key);
  }

  // The pager on screen with `list`, its start image gone.
  void show(const std::shared_ptr<WallpaperRecords>& list, bool modal = false) {
    catalogue_->setCurrentWallpappers(list);
    pager_ = std::make_shared<WallpaperPagerViewController>();
    pager_->setArray(list);
    window_ = std::make_shared<uikit::Window>();
    if (modal) {
      auto root = std::make_shared<uikit::ViewController>();
      window_->setRootViewController(root);
      window_->makeKeyAndVisible();
      // Modal presentation is one of the cases in which the push popup must not appear.
      root->presentViewController(pager_, false, nullptr);
    } else {
      window_->setRootViewController(pager_);
      window_->makeKeyAndVisible();
    }
    runUntilIdle();
    pager_->view()->layoutIfNeeded();
    pager_->collectionView()->layoutIfNeeded();
    runUntilIdle();
    // An alpha of 0 means the start image has faded, so page changes are counted from here on.
    ASSERT_EQ(pager_->backgroundImageView()->alpha(), 0.0);
  }

  // The list comes to rest on `row` and tells the pager, as after a swipe.
  void pageTo(long row) {
    auto list = pager_->collectionView();
    // Not animated, so the row is on screen right after layoutIfNeeded.
    list->scrollToItemAtIndexPath(uikit::IndexPath::forRow(row, 0), uikit::CollectionViewScrollPosition::left,
                                  false);
    list->layoutIfNeeded();
    auto record = list->returnVisibleRecord();
    ASSERT_TRUE(record);
    // Reports the visible record to the pager the way the end of a swipe does; this is what counts
    // a page.
    pager_->updateModel(record);
    runUntilIdle();
  }

  void makeInterstitialReady() {
    // Every ad request is filled, and one virtual second lets the load finish.
    admob::AdSimulator::shared().setDefault(admob::AdOutcome::fill());
    auto interstitial = std::make_shared<tesvane::InterstitialAd>();
    catalogue_->setInterstitial(interstitial);
    interstitial->createInterstitialAd();
    runFor(1);
    ASSERT_TRUE(interstitial->isReady());
  }

  static Strings events() {
    Strings out;
    for (const auto& event : amplitude::Amplitude::instance().sentEvents()) {
      // Event types in sending order, for counting with countOf.
      out.push_back(event.get("event_type").string());
    }
    return out;
  }
  static long countOf(const Strings& list, const std::string& name) {
    return static_cast<long>(std::count(list.begin(), list.end(), name));
  }

  std::shared_ptr<tesvane::SplashWindow> popup() const {
    // Popups are found by their shared tag among the pager view's subviews.
    return std::dynamic_pointer_cast<tesvane::SplashWindow>(
        pager_->view()->viewWithTag(tesvane::SplashWindow::kPopupTag));
  }

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<net::FakeTransport> transport_;
  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
  std::shared_ptr<uikit::Window> window_;
  std::shared_ptr<WallpaperPagerViewController> pager_;
};

TEST_F(PagerTest, TheSwipeInterstitialComesOnceAtTheThirtiethCountedPage) {
  show(stills(40));
  makeInterstitialReady();
  std::vector<long> shownAt;
  // Page 0 was shown with the start image up and is not counted, so pages 1 to 31 are 31 counted
  // pages.
  for (long page = 1; page <= 31; ++page) {
    pageTo(page);
    if (auto ad = pager_->presentedViewController()) {
      shownAt.push_back(page);
      EXPECT_EQ(catalogue_->interstitial()->type(), tesvane::InterstitialType::afterSwipe);
      // Dismissed at once, so later pages can present again.
      ad->dismissViewControllerAnimated(false, nullptr);
      runFor(1);
    }
  }
  // With the default step of 30, the countdown reaches zero at page 30. The ad shows and the
  // countdown is reset to 30, and page 31 takes it to 29.
  EXPECT_EQ(shownAt, std::vector<long>{30});
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 31);
  EXPECT_EQ(WallpaperPagerViewController::wallpapersBeforeAd(), 29) << "refilled at the 30th, one page since";
}

TEST_F(PagerTest, AnInterstitialNotReadyIsTriedAgainOnEveryCountedPage) {
  // A swipe step of 3 from remote config replaces the default before the pager is built.
  ASSERT_TRUE(testing_support::activateRemoteValues({{"ads_inter_swipe_step", Value(std::int64_t{3})}}));
  show(stills(20));
  ASSERT_EQ(WallpaperPagerViewController::wallpapersBeforeAd(), 3);
  // Pages 1 to 3 take the countdown 3, 2, 1, 0. With no ad loaded, page 3 shows nothing, and page
  // 4 goes to -1.
  for (long page = 1; page <= 4; ++page) pageTo(page);
  EXPECT_FALSE(pager_->presentedViewController());
  EXPECT_EQ(WallpaperPagerViewController::wallpapersBeforeAd(), -1) << "the countdown runs on past zero";
  makeInterstitialReady();
  // The first counted page with a loaded ad and a countdown at or below zero shows the ad and
  // resets the countdown to 3.
  pageTo(5);
  EXPECT_TRUE(pager_->presentedViewController());
  EXPECT_EQ(WallpaperPagerViewController::wallpapersBeforeAd(), 3);
}

TEST_F(PagerTest, SecretWallpapersAndNativeAdsNeverBringTheSwipeInterstitial) {
  auto list = stills(4);
  (*list)[1] = still("secret", {{"isSecretWallpaper", Value(true)}});
  show(list);
  makeInterstitialReady();
  // One page from zero, so page 1, the secret one, is where an ad would be due.
  WallpaperPagerViewController::setWallpapersBeforeAd(1);
  pageTo(1);
  EXPECT_FALSE(pager_->presentedViewController()) << "secret wallpaper";
  // A page whose cell holds the native-ad view (the list's own report of the page is not counted yet).
  pager_->backgroundImageView()->setAlpha(0.5);
  pager_->collectionView()->scrollToItemAtIndexPath(uikit::IndexPath::forRow(2, 0),
                                                    uikit::CollectionViewScrollPosition::left, false);
  pager_->collectionView()->layoutIfNeeded();
  auto ad = std::make_shared<uikit::View>();
  // A view with this tag inside the visible cell marks the page as a native ad.
  ad->setTag(WallpaperPagerViewController::kNativeAdTag);
  pager_->collectionView()->returnVisibleCell()->addSubview(ad);
  pager_->backgroundImageView()->setAlpha(0.0);
  pager_->updateModel(pager_->collectionView()->returnVisibleRecord());
  runUntilIdle();
  EXPECT_FALSE(pager_->presentedViewController()) << "native ad";
  ad->removeFromSuperview();
  // The secret page's spacing check said yes and took its time: the next ad waits for the spacing.
  runFor(21);
  pageTo(3);
  EXPECT_TRUE(pager_->presentedViewController());
  // Pages 1, 2 and 3 are all counted: secret and native-ad pages count even though they never
  // bring the ad.
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 3);
}

TEST_F(PagerTest, AWallpaperCountsOncePerChangeAndTheWatchHearsItsRow) {
  show(stills(10));
  auto watch = tesvane::WatchPhoneManager::shared();
  pageTo(1);
  pageTo(1);  // its image loaded: the same page reported again
  pageTo(2);
  pageTo(1);  // back to a page counted before another
  // Page 1, page 2, then page 1 again: a repeat of the current page does not count, but a return
  // after another page does.
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 3);
  EXPECT_EQ(countOf(events(), "wallpaper_swipe"), 3);
  std::vector<std::int64_t> rows;
  for (const auto& message : watch->sentMessages()) {
    // Request code 2 carries the row in data; each counted change sends one message.
    EXPECT_EQ(message.at("request").integerValue(), 2);
    rows.push_back(message.at("data").integerValue());
  }
  EXPECT_EQ(rows, (std::vector<std::int64_t>{1, 2, 1}));

  // Right after the watch made the phone scroll, the row is not echoed back.
  tesvane::WatchPhoneManager::setCanSendScroll(false);
  // Counted but not sent: the message list stays at three.
  pageTo(3);
  EXPECT_EQ(watch->sentMessages().size(), 3u);
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 4);
}

TEST_F(PagerTest, NothingIsCountedWhileTheStartImageOrTheOnboardingIsOnScreen) {
  const struct {
    const char* name;
    double startImageAlpha;
    bool onboarding;
    long counted;
  } cases[] = {
      {"start image visible", 0.5, false, 0}, {"onboarding", 0.0, true, 0}, {"neither", 0.0, false, 1}};
  for (const auto& c : cases) {
    show(stills(4));
    // Counts are cleared after show, so each case starts from zero.
    WallpaperPagerViewController::resetClassValuesForTesting();
    pager_->backgroundImageView()->setAlpha(c.startImageAlpha);
    pager_->setOnboardingOnScreen(c.onboarding);
    pageTo(1);
    EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), c.counted) << c.name;
    // 0.25 because no image is cached; the buttons follow the page even when it is not counted.
    EXPECT_EQ(pager_->saveButton()->alpha(), 0.25) << c.name << ": the buttons follow the page anyway";
  }
}

TEST_F(PagerTest, ButtonsShowWhatThePageHas) {
  auto list = std::make_shared<WallpaperRecords>(
      WallpaperRecords{still("cached"), still("missing"), live("liveImageOnly"), still("fav")});
  show(list);
  // Rows 0, 2 and 3 have their image on disk; row 1 does not.
  cacheImage((*list)[0]);
  cacheImage((*list)[2]);
  cacheImage((*list)[3]);
  // Row 3 becomes a favourite, which selects the favourite button on its page.
  tesvane::FavoriteICloud::shared().toggle((*list)[3]);
  // The blur button's alpha is left to the bottom controls, which the banner check brings back each page.
  const struct {
    long row;
    double save;
    const char* blurImage;
    bool selected;
  } cases[] = {{0, 1.0, "blur_icon.png", false},
               {1, 0.25, "blur_icon.png", false},
               {2, 0.25, "live_big.png", false},
               {3, 1.0, "blur_icon.png", true}};
  for (const auto& c : cases) {
    pageTo(c.row);
    // Full alpha only when the page can be saved. Row 2's image is cached but its video is not.
    EXPECT_EQ(pager_->saveButton()->alpha(), c.save) << c.row;
    EXPECT_EQ(pager_->favoriteButton()->alpha(), c.save) << c.row;
    EXPECT_EQ(pager_->blurButton()->imageForState(uikit::ControlState::normal)->name(), c.blurImage) << c.row;
    // On a live page the live icon replaces the blur icon, and the blur button stops taking
    // touches.
    EXPECT_EQ(pager_->blurButton()->isUserInteractionEnabled(), std::string(c.blurImage) != "live_big.png");
    EXPECT_EQ(pager_->favoriteButton()->isSelected(), c.selected) << c.row;
  }
}

TEST_F(PagerTest, APromoPageSetsTheLinkAndTheBannerText) {
  ASSERT_TRUE(testing_support::activateRemoteValues({{"promo_text_1", Value("Try our other app")}}));
  // A PromoWallpapers record with an app link, an item id and the remote config key of its banner
  // text.
  auto promo = std::make_shared<WallpaperRecord>(
      "PromoWallpapers", "p1", std::nullopt,
      Value::Dictionary{{"ipadRetina_RU", Value("http://media.test/img/p1.jpg")},
                        {"appName", Value("otherapp://")},
                        {"wallpaperId", Value("42")},
                        {"text", Value("promo_text_1")}});
  auto silent = std::make_shared<WallpaperRecord>(
      "PromoWallpapers", "p2", std::nullopt,
      Value::Dictionary{{"ipadRetina_RU", Value("http://media.test/img/p2.jpg")},
                        {"appName", Value("another://")},
                        {"wallpaperId", Value("7")}});
  show(std::make_shared<WallpaperRecords>(WallpaperRecords{still("a"), promo, still("b"), silent}));

  pageTo(1);
  // The link is appName, followed by item/, followed by wallpaperId.
  EXPECT_EQ(tesvane::PromoBannerUrlOpener::url(), "otherapp://item/42");
  // The text is looked up in remote config by the record's text key.
  EXPECT_EQ(pager_->promoText(), std::optional<std::string>("Try our other app"));
  // On a promo page the favourite button turns into a thumbs-up with no selected image.
  EXPECT_EQ(pager_->favoriteButton()->imageForState(uikit::ControlState::normal)->name(),
            "thumb_up_button.png");
  EXPECT_FALSE(pager_->favoriteButton()->imageForState(uikit::ControlState::selected));

  pageTo(2);
  // A plain page clears the link and the text and restores the favourite image.
  EXPECT_EQ(tesvane::PromoBannerUrlOpener::url(), "");
  EXPECT_FALSE(pager_->promoText());
  EXPECT_EQ(pager_->favoriteButton()->imageForState(uikit::ControlState::normal)->name(), "Favor_empty.png");

  // Without a text the link is set and the banner area is left as it is.
  pageTo(3);
  EXPECT_EQ(tesvane::PromoBannerUrlOpener::url(), "another://item/7");
  EXPECT_FALSE(pager_->promoText());
}

TEST_F(PagerTest, FirstRunOffersThePushPopupAtTheSixthViewedWallpaper) {
  show(stills(12));
  // Pages 1 to 5 are five counted wallpapers: no popup yet.
  for (long page = 1; page <= 5; ++page) {
    pageTo(page);
    EXPECT_FALSE(popup()) << page;
  }
  pageTo(6);
  // The popup appears a turn after the sixth counted page, hence the extra second.
  runFor(1);
  auto shown = popup();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->accessibilityIdentifier(), "popupPush");
  EXPECT_EQ(countOf(events(), "push_custom_popup_shown"), 1);
  // Accepting stores both push flags and leads on to the system prompt, which is recorded as its
  // own event.
  shown->okButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(2);
  auto& defaults = foundation::UserDefaults::standard();
  EXPECT_TRUE(defaults.boolForKey("kKeyPush"));
  EXPECT_TRUE(defaults.boolForKey("kShowPushWindow"));
  const auto sent = events();
  EXPECT_EQ(countOf(sent, "push_custom_popup_ok"), 1);
  EXPECT_EQ(countOf(sent, "push_system_popup_shown"), 1);
  // Asked once per run.
  pageTo(7);
  EXPECT_FALSE(popup());
}

TEST_F(PagerTest, NoPushPopupWhenAlreadyAskedModalOrBehindAnotherPopup) {
  const struct {
    const char* name;
    bool asked;
    bool modal;
    bool otherPopup;
  } cases[] = {{"already asked", true, false, false},
               {"shown modally", false, true, false},
               {"another popup up", false, false, true}};
  for (const auto& c : cases) {
    // Fresh home and defaults per case, so an earlier case's answer cannot carry over.
    newRun(1);
    foundation::UserDefaults::standard().setBool(c.asked, "kKeyPush");
    show(stills(8), c.modal);
    if (c.otherPopup) {
      // Some other popup is already on screen when the sixth page comes.
      pager_->createSplash("Rate", nullptr);
      runFor(1);
    }
    for (long page = 1; page <= 6; ++page) pageTo(page);
    runFor(1);
    auto shown = popup();
    // Another popup may be showing, just not the push one.
    EXPECT_TRUE(!shown || shown->accessibilityIdentifier() != "popupPush") << c.name;
    EXPECT_EQ(countOf(events(), "push_custom_popup_shown"), 0) << c.name;
  }
}

TEST_F(PagerTest, TheWidgetSuggestionComesAtTheThirteenthWallpaperOfAFirstRunOnly) {
  const struct {
    const char* name;
    std::int64_t runs;
    bool widgetKnown;
    bool offered;
  } cases[] = {
      {"first run", 1, false, true}, {"widget exists", 1, true, false}, {"third run", 3, false, false}};
  for (const auto& c : cases) {
    newRun(c.runs);
    foundation::UserDefaults::standard().setBool(true,
                                                 "kKeyPush");  // asked before: the widget has the screen
    // A true kWidgetKey in the widget's app group marks the widget as already known, so no
    // suggestion appears.
    if (c.widgetKnown) foundation::UserDefaults::suite("group.tesvane.widget")->setBool(true, "kWidgetKey");
    show(stills(16));
    for (long page = 1; page <= 12; ++page) pageTo(page);
    EXPECT_FALSE(popup()) << c.name;
    pageTo(13);
    runFor(1);
    auto shown = popup();
    // Offered only in the first case: a first run with no widget.
    EXPECT_EQ(shown && shown->accessibilityIdentifier() == "popupWidget1", c.offered) << c.name;
    if (shown && c.offered) {
      shown->okButton()->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
      runFor(1);
      // Accepting records the widget as known in the shared group.
      EXPECT_TRUE(foundation::UserDefaults::suite("group.tesvane.widget")->boolForKey("kWidgetKey"));
    }
  }
}

TEST_F(PagerTest, TheShownListTakesEachCountedWallpaper) {
  show(stills(5));
  pageTo(1);
  pageTo(2);
  // Each counted page's id enters the catalogue's shown list; w3 was never reached.
  EXPECT_TRUE(catalogue_->isWallpapersShowed("w1"));
  EXPECT_TRUE(catalogue_->isWallpapersShowed("w2"));
  EXPECT_FALSE(catalogue_->isWallpapersShowed("w3"));
}

TEST_F(PagerTest, AnImageLoadCountsOnlyForTheVisibleRecordAndRereadsTheSwipeStepOnce) {
  show(stills(5));
  // The step of 9 is activated after this page, so only a later re-read can pick it up.
  pageTo(1);
  ASSERT_TRUE(testing_support::activateRemoteValues({{"ads_inter_swipe_step", Value(std::int64_t{9})}}));
  // The list settles on a page while the start image is still up: nothing counted yet.
  pager_->backgroundImageView()->setAlpha(0.5);
  pageTo(2);
  pager_->backgroundImageView()->setAlpha(0.0);
  ASSERT_EQ(WallpaperPagerViewController::viewedWallpapers(), 1);
  auto& center = foundation::NotificationCenter::defaultCenter();
  // Load notifications carry the loaded record's id. w4 is off screen and the second notification
  // has none, so neither counts.
  center.postNotificationName(WallpaperPagerViewController::kImageLoadNotification, Value("w4"));
  center.postNotificationName(WallpaperPagerViewController::kImageLoadNotification, Value());
  runUntilIdle();
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 1);
  EXPECT_EQ(WallpaperPagerViewController::wallpapersBeforeAd(), 9)
      << "the first load of the run re-reads the step";
  // w2 is the visible page skipped while the start image was up. It is counted now and takes the
  // countdown from 9 to 8.
  center.postNotificationName(WallpaperPagerViewController::kImageLoadNotification, Value("w2"));
  runUntilIdle();
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 2);
  EXPECT_EQ(WallpaperPagerViewController::wallpapersBeforeAd(), 8) << "re-read once per run only";
}

TEST_F(PagerTest, ScrollingToAWallpaperById) {
  show(stills(6));
  // An unknown id leaves the list where it was, on w0.
  pager_->scrollToWallpaperWithObjId("nowhere");
  pager_->collectionView()->layoutIfNeeded();
  EXPECT_EQ(pager_->collectionView()->returnVisibleRecord()->objectId(), "w0");
  pager_->scrollToWallpaperWithObjId("w4");
  pager_->collectionView()->layoutIfNeeded();
  EXPECT_EQ(pager_->collectionView()->returnVisibleRecord()->objectId(), "w4");
}

TEST_F(PagerTest, BottomControlsFadeOutAndBack) {
  show(stills(3));
  cacheImage(catalogue_->currentWallpappers()->at(0));
  pageTo(0);
  // With false as the argument, the blur button fades out while the left menu button stays at 1.
  pager_->hideBottomAnimationWithDisableMenuButton(false);
  runFor(1);
  EXPECT_EQ(pager_->blurButton()->alpha(), 0.0);
  EXPECT_EQ(pager_->leftMenuButton()->alpha(), 1.0);
  // Forced to 0 so the check below shows that the show animation restores it; the image is cached,
  // so 1.0 is expected.
  pager_->saveButton()->setAlpha(0.0);
  pager_->showBottomAnimationWithDisableMenuButton(false);
  runFor(1);
  EXPECT_EQ(pager_->saveButton()->alpha(), 1.0);
  EXPECT_EQ(pager_->favoriteButton()->alpha(), 1.0);
  EXPECT_EQ(pager_->blurButton()->alpha(), 1.0);
}

TEST_F(PagerTest, TheMenuButtonPulsesUnlessSwitchedOff) {
  show(stills(2));
  // Lets animations started by show finish before the baseline keys are taken.
  runFor(2);
  auto button = pager_->leftMenuButton();
  const auto before = button->layer()->animationKeys();
  pager_->setDisableMenuButtonAnimation(true);
  // Switched off, the call adds no animation key.
  pager_->animationMenuButton();
  EXPECT_EQ(button->layer()->animationKeys(), before);
  pager_->setDisableMenuButtonAnimation(false);
  pager_->animationMenuButton();
  EXPECT_NE(button->layer()->animationKeys(), before);
  runFor(2);
  // The pulse ends with the button back at its untransformed size.
  EXPECT_TRUE(button->transform().isIdentity());
}

TEST_F(PagerTest, PushedByTheGridItClosesWithASwipeDownAndShowsTheWayBack) {
  const struct {
    bool grid;
    bool hasPan;
  } cases[] = {{false, false}, {true, true}};
  for (const auto& c : cases) {
    // Never put on screen: loading the view is enough for the gesture and the button image.
    pager_ = std::make_shared<WallpaperPagerViewController>();
    pager_->setGridMode(c.grid);
    pager_->loadViewIfNeeded();
    const auto& gestures = pager_->view()->gestureRecognizers();
    // Only grid mode installs the pan recognizer that closes the pager with a swipe down.
    EXPECT_EQ(std::find(gestures.begin(), gestures.end(), pager_->panGR()) != gestures.end(), c.hasPan);
    auto image = pager_->leftMenuButton()->imageForState(uikit::ControlState::normal);
    EXPECT_EQ(image && image->name() == "BackToGrid.png", c.grid);
    runUntilIdle();
  }
}

TEST_F(PagerTest, TheClosingMenuBringsTheBannerAreaBackUnlessAnAdFillsTheScreen) {
  show(stills(3));
  // With the banner hidden, the close-menu notification brings it back.
  pager_->bannerAd()->setBannerHide(true);
  foundation::NotificationCenter::defaultCenter().postNotificationName(
      WallpaperPagerViewController::kCloseMenuNotification, Value());
  runUntilIdle();
  EXPECT_FALSE(pager_->bannerAd()->bannerHide());

  auto ad = std::make_shared<uikit::View>();
  ad->setTag(WallpaperPagerViewController::kNativeAdTag);
  // A native ad in the visible cell fills the screen, so the banner stays hidden.
  pager_->collectionView()->returnVisibleCell()->addSubview(ad);
  foundation::NotificationCenter::defaultCenter().postNotificationName(
      WallpaperPagerViewController::kCloseMenuNotification, Value());
  runUntilIdle();
  EXPECT_TRUE(pager_->bannerAd()->bannerHide());
}

// The application as the prompts reach it: the window's screens, no drawer.
class BareShell : public uikit::ApplicationDelegate, public tesvane::AppShell {
 public:
  // No drawer: prompts that would use the view deck get none.
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override { return nullptr; }
};

TEST_F(PagerTest, TapsOnThePageCycleTheLockAndHomePreview) {
  show(stills(3));
  auto preview = pager_->previewView();
  auto counter = pager_->counterViewLittle();
  ASSERT_TRUE(preview);
  ASSERT_TRUE(counter);
  auto root = pager_->view();
  // Index in the root's subviews; a higher index lies on top.
  auto at = [&](const std::shared_ptr<uikit::View>& view) {
    const auto& list = root->subviews();
    return std::find(list.begin(), list.end(), view) - list.begin();
  };
  // Expanded first, so the check below can show that the first tap closes it.
  counter->openAnimate();
  runFor(1);
  ASSERT_TRUE(counter->isBig());

  // What the overlay shows after each tap: clock and date, then the icon grid alone, then nothing, then a new
  // clock.
  struct Step {
    int state;
    double clock;
    double grid;
  };
  const Step steps[] = {{1, 1, 0}, {2, 0, 1}, {0, 0, 0}, {1, 1, 0}};
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("tap " + std::to_string(i + 1));
    pager_->tapOnWallpaperScrollView();
    runFor(1);
    EXPECT_EQ(preview->state(), steps[i].state);
    ASSERT_TRUE(preview->timeLabel());
    EXPECT_EQ(preview->timeLabel()->alpha(), steps[i].clock);
    EXPECT_EQ(preview->dateLabel()->alpha(), steps[i].clock);
    // The labels stay inside the overlay through every state; only their alpha changes.
    EXPECT_EQ(preview->timeLabel()->superview(), preview);
    if (steps[i].state != 1) {
      ASSERT_TRUE(preview->previewModeImage());
      EXPECT_EQ(preview->previewModeImage()->alpha(), steps[i].grid);
    }
    EXPECT_FALSE(counter->isBig()) << "the first tap closed the expanded counter";
    // The overlay sits over the pages, under the counter; the start image stays on top of both.
    EXPECT_LT(at(pager_->collectionView()), at(preview));
    EXPECT_LT(at(preview), at(counter));
    EXPECT_EQ(at(pager_->backgroundImageView()), static_cast<long>(root->subviews().size()) - 1);
  }

  // While the start image covers the pages a tap steps nothing.
  pager_->backgroundImageView()->setAlpha(1);
  pager_->tapOnWallpaperScrollView();
  runFor(1);
  // Still state 1 from the last step: the tap did nothing.
  EXPECT_EQ(preview->state(), 1);
}

TEST_F(PagerTest, TheBetaInvitationFromTheTenthWallpaperOfTheSecondRunAndTheThirdOfLaterOnes) {
  const struct {
    std::int64_t runs;
    long firstPage;  // the first page change that shows the invitation; 0: none within 12
  } cases[] = {{1, 0}, {2, 10}, {3, 3}};
  for (const auto& c : cases) {
    newRun(c.runs);
    foundation::UserDefaults::standard().setBool(true, "kKeyPush");  // no push popup in the way
    // Invitations are switched on through the server config, which the case resets at its end.
    parse::Config::setCurrentForTesting({{"isInviteUsers", Value(true)}});
    // The prompt reaches the app through its delegate, so a bare shell is installed.
    uikit::Application::sharedApplication().setDelegate(std::make_shared<BareShell>());
    show(stills(14));
    long shownAt = 0;
    // Stops at the first page that shows the invitation.
    for (long page = 1; page <= 12 && !shownAt; ++page) {
      pageTo(page);
      runFor(1);
      if (auto shown = popup(); shown && shown->accessibilityIdentifier() == "popupOmbrel") shownAt = page;
    }
    EXPECT_EQ(shownAt, c.firstPage) << "run " << c.runs;
    // Showing the invitation records that the user has been invited.
    EXPECT_EQ(foundation::UserDefaults::standard().boolForKey("isUserInvite"), c.firstPage != 0) << c.runs;
    uikit::Application::sharedApplication().resetForTesting();
    parse::Config::resetCurrentForTesting();
  }
}

TEST_F(PagerTest, ASwipeStepOfZeroOrBelowMeansTheDefaultThirty) {
  // Zero and negative steps all fall back to 30.
  for (std::int64_t step : {std::int64_t{0}, std::int64_t{-1}, std::int64_t{-30}}) {
    ASSERT_TRUE(testing_support::activateRemoteValues({{"ads_inter_swipe_step", Value(step)}}));
    show(stills(40));
    EXPECT_EQ(WallpaperPagerViewController::wallpapersBeforeAd(), 30) << step;
    makeInterstitialReady();
    for (long page = 1; page <= 3; ++page) pageTo(page);
    EXPECT_FALSE(pager_->presentedViewController()) << step << ": not every page an interstitial";
  }
}

// The spacing check comes before the secret-page check: its yes records the time even on a secret page.
TEST_F(PagerTest, ASecretPageAtTheEndOfTheCountdownStillTakesTheInterstitialSpacing) {
  auto list = stills(4);
  (*list)[1] = still("secret", {{"isSecretWallpaper", Value(true)}});
  show(list);
  makeInterstitialReady();
  auto& defaults = foundation::UserDefaults::standard();
  // With no earlier time stored, the spacing check says yes at once.
  defaults.removeObjectForKey("showInterstitialWithMinimalTimeout");
  WallpaperPagerViewController::setWallpapersBeforeAd(1);
  // A countdown of 1 reaches zero on page 1, the secret page. The spacing check records its time,
  // then the secret page blocks the ad.
  pageTo(1);
  EXPECT_FALSE(pager_->presentedViewController());
  EXPECT_TRUE(defaults.objectForKey("showInterstitialWithMinimalTimeout")) << "the yes recorded its time";
  // Page 2 is past zero, but the spacing check is refused because of the time just recorded.
  pageTo(2);
  EXPECT_FALSE(pager_->presentedViewController()) << "within the spacing of that yes";
}

TEST_F(PagerTest, APromoPageWhoseRemoteTextIsMissingShowsTheStripWithoutALine) {
  // The text key names a remote value that was never activated.
  auto promo = std::make_shared<WallpaperRecord>(
      "PromoWallpapers", "p1", std::nullopt,
      Value::Dictionary{{"ipadRetina_RU", Value("http://media.test/img/p1.jpg")},
                        {"appName", Value("otherapp://")},
                        {"wallpaperId", Value("42")},
                        {"text", Value("promo_text_not_served")}});
  show(std::make_shared<WallpaperRecords>(WallpaperRecords{still("a"), promo, still("b")}));
  pageTo(1);
  EXPECT_EQ(tesvane::PromoBannerUrlOpener::url(), "otherapp://item/42");
  EXPECT_FALSE(pager_->promoText());
  auto strip = pager_->bannerAd()->promoBanner()->strip();
  ASSERT_TRUE(strip) << "the banner facade was handed none, not told to remove the promo";
  // The strip shows with empty text.
  EXPECT_EQ(pager_->bannerAd()->promoBanner()->text(), "");
  pageTo(2);
  // Leaving the promo page removes the strip.
  EXPECT_FALSE(pager_->bannerAd()->promoBanner()->strip());
}

// Opened from the grid: save and set need a live page's video as well as its image.
TEST_F(PagerTest, ALivePageOpenedFromTheGridIsReadyOnlyWithItsVideo) {
  auto list = std::make_shared<WallpaperRecords>(WallpaperRecords{still("a"), live("clip"), still("b")});
  show(list);
  cacheImage((*list)[1]);
  // Selects row 1 directly, as a tap in the grid would, then asks the pager to make it current.
  pager_->setSelectedIndex(uikit::IndexPath::forRow(1, 0));
  pager_->tryToSelect();
  EXPECT_EQ(pager_->saveButton()->alpha(), 0.25) << "image cached, video not";
  EXPECT_EQ(pager_->favoriteButton()->alpha(), 0.25);

  // A still page needs its image only.
  cacheImage((*list)[0]);
  pager_->setSelectedIndex(uikit::IndexPath::forRow(0, 0));
  pager_->tryToSelect();
  EXPECT_EQ(pager_->saveButton()->alpha(), 1.0);
  EXPECT_EQ(pager_->favoriteButton()->alpha(), 1.0);
}

// Turning to landscape and back keeps the page: the watch hears no row but the page's own.
TEST_F(PagerTest, RotatingKeepsThePageAndTheWatchHearsNoOtherRow) {
  show(stills(56));
  auto watch = tesvane::WatchPhoneManager::shared();
  // Page 25 is counted once, with one message to the watch.
  pageTo(25);
  ASSERT_EQ(watch->sentMessages().size(), 1u);
  auto& device = uikit::Device::currentDevice();
  for (auto orientation : {uikit::DeviceOrientation::landscapeLeft, uikit::DeviceOrientation::portrait}) {
    // Each rotation lays out the list again; the page must stay on row 25 without a new count or
    // message.
    device.rotate(orientation);
    runFor(1);
    pager_->view()->layoutIfNeeded();
    runFor(1);
    EXPECT_EQ(pager_->collectionView()->firstVisibleRow(), std::optional<long>(25));
    EXPECT_EQ(pager_->collectionView()->returnVisibleRecord()->objectId(), "w25");
  }
  std::vector<std::int64_t> rows;
  for (const auto& message : watch->sentMessages()) rows.push_back(message.at("data").integerValue());
  EXPECT_EQ(rows, std::vector<std::int64_t>{25});
  // Rotation counts nothing; only the swipe to page 25 does.
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 1);
}

// While the onboarding is up the pager counts nothing; its end brings the page on screen up to date.
TEST_F(PagerTest, TheOnboardingHoldsBackCountingUntilItsFinish) {
  show(stills(6));
  // Counts are cleared after show, so only page changes from here on matter.
  WallpaperPagerViewController::resetClassValuesForTesting();
  auto& defaults = foundation::UserDefaults::standard();
  // False here is the unseen tutorial, which, with run 1, lets checkConset present the onboarding.
  defaults.setBool(false, "kShowTutorial");
  defaults.setInteger(1, "kAppRunCount");
  foundation::Bundle::main().setInfoValue("StoreV2IsActive", Value("YES"));
  tesvane::ResourcePreloader::shared()->setIsReady(true);
  // Cleared, so the first recorded transition is the onboarding's.
  uikit::TransitionAnimator::shared().reset();
  pager_->checkConset();
  runUntilIdle();
  EXPECT_TRUE(pager_->onboardingOnScreen());
  auto navigation = std::dynamic_pointer_cast<uikit::NavigationController>(pager_->presentedViewController());
  ASSERT_TRUE(navigation);
  EXPECT_TRUE(navigation->transitionOptions().isEnabled);
  ASSERT_FALSE(uikit::TransitionAnimator::shared().records().empty());
  // The onboarding is presented without animation.
  EXPECT_FALSE(uikit::TransitionAnimator::shared().records().front().animated);
  auto onboarding =
      std::dynamic_pointer_cast<tesvane::OnboardingViewController>(navigation->topViewController());
  ASSERT_TRUE(onboarding);

  pageTo(1);
  pageTo(2);
  // Both page changes fall while the onboarding is up, so nothing is counted.
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 0);
  ASSERT_TRUE(onboarding->finishBlock());
  onboarding->finishBlock()();
  EXPECT_FALSE(pager_->onboardingOnScreen());
  EXPECT_EQ(WallpaperPagerViewController::viewedWallpapers(), 1) << "the visible page, counted at the end";
  runFor(1);
  // The shared preloader is set back, so later tests start unready.
  tesvane::ResourcePreloader::shared()->setIsReady(false);
}

}  // namespace
