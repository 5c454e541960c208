/*
 * Tests of the wallpaper pager's save path and the actions around it, all run on the fixture's
 * pager with a simulated photo library, simulated ad networks and user defaults. Each test sets up
 * authorization, records and ad readiness, calls the pager's action methods, and advances the
 * simulated clock with runFor. It then checks the album, the save counters in user defaults,
 * analytics events and what the window presents. SavePagerTest adds helpers for the save tap,
 * presented alerts and pixel comparison, and PagerActionsTest and PagerSwipeDownTest reuse them
 * for selection, the menu, taps, rating and swipe-down. The sharing manager is reset in both SetUp
 * and TearDown, so each test starts with its counts and last saved image cleared.
 */
#include <cmath>

#include "../photos/PhotosFixtures.h"
#include "SaveFixture.h"
#include "ads/InterstitialAd.h"
#include "browsing/AddBlurView.h"
#include "browsing/PreviewModeScreen.h"
#include "browsing/SecretWallpaperView.h"
#include "browsing/SocialPanelView.h"
#include "catalogue/SharingSingletone.h"
#include "platform/admob/NativeAd.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TouchDispatcher.h"

using namespace save_test;
using photos::AuthorizationStatus;
using photos::PhotoLibrary;

namespace {

class SavePagerTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // The sharing manager holds the last saved image, and the lastSavedImage checks must see only
    // this test's saves.
    tesvane::SharingSingletone::sharedManager()->resetForTesting();
    // The test of the first run's rate prompt sets this back to 1 for itself.
    defaults().setInteger(9, "kAppRunCount");  // past every first-run rate rule
  }
  void TearDown() override {
    tesvane::SharingSingletone::sharedManager()->resetForTesting();
    SaveTest::TearDown();
  }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standard(); }
  // Counts stored saves only: failed, refused or dimmed saves leave it where it was, as the tests
  // below expect.
  static std::int64_t saves() { return defaults().integerForKey("kSavesImageCount"); }

  // A tap on the save button, run until the store has answered.
  void save() {
    pager_->saveImage(pager_->saveButton());
    runFor(2);
  }
  std::shared_ptr<uikit::AlertController> alertOnScreen() const {
    return std::dynamic_pointer_cast<uikit::AlertController>(window_->topPresentedViewController());
  }
  void closePresented() {
    // Only the topmost presented controller is dismissed. The run lets the dismissal finish before
    // the next save or assertion looks at the window.
    if (auto shown = window_->topPresentedViewController()) shown->dismissViewControllerAnimated(false);
    runFor(1);
  }
  // Mean absolute difference of two images' pixels (same size).
  static double difference(const std::shared_ptr<uikit::Image>& a, const std::shared_ptr<uikit::Image>& b) {
    const auto& x = a->rgba();
    const auto& y = b->rgba();
    // Returns 255, the largest possible per-byte difference, for mismatched or empty buffers, so
    // such a pair never looks closer than a real match. For equal sizes, a 24×16 picture has 1536
    // bytes, and if half of them differ by 255 the mean is 127.5.
    if (x.size() != y.size() || x.empty()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += std::abs(int(x[i]) - int(y[i]));
    return sum / double(x.size());
  }
  // Reads back the file of the first resource of the album's index-th asset. It returns nullptr
  // past the end or when the asset has no resource, so the callers' ASSERT_TRUE catches a store
  // that never happened.
  std::shared_ptr<uikit::Image> storedImage(std::size_t index) const {
    auto assets = albumAssets();
    if (index >= assets.size() || assets[index]->resources().empty()) return nullptr;
    return uikit::Image::imageWithContentsOfFile(assets[index]->resources().front().path);
  }
};

// Authorization starts undetermined here, so the save goes first through the app's own
// "popupPhotoAccess" popup and then through the system prompt. Granting access finishes the same
// save with no second tap.
TEST_F(SavePagerTest, AFirstSaveAsksThroughThePopupThenTheSystemAndStoresIntoTheAlbum) {
  showPager({still("w1"), still("w2")});
  // A dimmed button (alpha 0.25 in later tests) ignores the tap, so the button must start fully
  // raised.
  ASSERT_EQ(pager_->saveButton()->alpha(), 1.0);
  pager_->saveImage(pager_->saveButton());
  runFor(1);
  auto popup = popupOn(pager_);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->accessibilityIdentifier(), "popupPhotoAccess");
  buttonTitled(popup, "Continue")->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
  runFor(1);
  ASSERT_TRUE(PhotoLibrary::isPromptShowing());
  PhotoLibrary::answerPhotosPrompt(AuthorizationStatus::authorized);
  // Allows time for the album to be created and the asset to be added once access is granted.
  runFor(3);
  EXPECT_EQ(albumAssets().size(), 1u);
  EXPECT_EQ(saves(), 1);
  // userNewSaves1 is the counter the ad and rating steps read, separate from kSavesImageCount.
  EXPECT_EQ(defaults().integerForKey("userNewSaves1"), 1);
  // The "saved" feedback: the social panel slides out.
  EXPECT_TRUE(pager_->socialPanelView()->isOpen());
  // What was stored is what the share buttons offer.
  EXPECT_TRUE(tesvane::SharingSingletone::sharedManager()->lastSavedImage());
}

TEST_F(SavePagerTest, WithoutAccessTheAlertOffersTheSettingsAndNothingIsStored) {
  // Limited access is treated like denied and restricted. Each round builds a fresh pager through
  // showPager.
  for (auto status :
       {AuthorizationStatus::denied, AuthorizationStatus::restricted, AuthorizationStatus::limited}) {
    PhotoLibrary::setAuthorizationStatus(status);
    showPager({still("w1")});
    save();
    auto alert = alertOnScreen();
    ASSERT_TRUE(alert) << int(status);
    // The alert has exactly two actions, with Settings first.
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0].title, "Settings");
    // Closing the alert leaves the window free for the next round's save.
    closePresented();
    EXPECT_TRUE(library().assets.empty());
    EXPECT_EQ(saves(), 0);
  }
}

// The promo record is refused even though its button is raised. The second save, on the same page,
// checks that a button dimmed to 0.25 is refused as well.
TEST_F(SavePagerTest, ADimmedButtonOrAPromoPageSavesNothing) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  auto promo = std::make_shared<tesvane::WallpaperRecord>("PromoWallpapers", "promo");
  promo->setObject(foundation::Value("http://media.test/img/promo.jpg"), "ipadRetina_RU");
  showPager({promo});
  save();
  pager_->saveButton()->setAlpha(0.25);
  save();
  EXPECT_TRUE(library().assets.empty());
  EXPECT_FALSE(popupOn(pager_));
  EXPECT_EQ(saves(), 0);
}

// Only page w1 is saved in the loop. userNewSaves1 goes 1, 2, 3, 4, and the imageSave interstitial
// is expected at the third save only.
TEST_F(SavePagerTest, TheThirdCountedSaveShowsTheSaveInterstitialButNotForTheSecretWallpaper) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  auto secret = still("secret", {{"isSecretWallpaper", foundation::Value(true)}});
  showPager({still("w1"), secret});
  interstitialReady();
  std::vector<int> shownAt;
  for (int n = 1; n <= 4; ++n) {
    save();
    if (adOnScreen()) {
      shownAt.push_back(n);
      EXPECT_EQ(catalogue_->interstitial()->type(), tesvane::InterstitialType::imageSave);
      // The ad is closed and the clock advanced so that the next save is not blocked by a
      // presented controller.
      adOnScreen()->close();
      runFor(2);
    }
  }
  EXPECT_EQ(shownAt, std::vector<int>{3});
  EXPECT_EQ(firebaseEvents("save_wallpaper_ad"), 1);
  EXPECT_EQ(saves(), 4);
  EXPECT_EQ(albumAssets().size(), 4u);

  // The secret wallpaper of the list is stored and counted as a save, never as an ad step.
  catalogue_->setLastSecretWallpaperForTesting(secret);
  // At 2, the next counted save would be the third and would show the ad. The count staying at 2
  // while kSavesImageCount reaches 5 shows the secret save was stored but not stepped.
  defaults().setInteger(2, "userNewSaves1");
  // The scroll has no animation, and the layout pass that follows makes returnVisibleRecord report
  // row 1.
  pager_->collectionView()->scrollToItemAtIndexPath(uikit::IndexPath::forRow(1, 0),
                                                    uikit::CollectionViewScrollPosition::left, false);
  pager_->collectionView()->layoutIfNeeded();
  ASSERT_EQ(pager_->collectionView()->returnVisibleRecord(), secret);
  save();
  EXPECT_FALSE(adOnScreen());
  EXPECT_EQ(defaults().integerForKey("userNewSaves1"), 2);
  EXPECT_EQ(saves(), 5);
}

// The first run's eighth save asks for a rating once a run, also when the count stands at eight again: after
// a save that is not counted (the secret wallpaper) or after a watched reward took one off.
TEST_F(SavePagerTest, TheFirstRunsRatePromptComesOnceARun) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  // A run count of 1 makes this the first run, where the eighth-save rate rule applies.
  defaults().setInteger(1, "kAppRunCount");
  auto secret = still("secret", {{"isSecretWallpaper", foundation::Value(true)}});
  showPager({still("w1"), secret});
  catalogue_->setLastSecretWallpaperForTesting(secret);
  auto showRow = [this](long row) {
    pager_->collectionView()->scrollToItemAtIndexPath(uikit::IndexPath::forRow(row, 0),
                                                      uikit::CollectionViewScrollPosition::left, false);
    pager_->collectionView()->layoutIfNeeded();
  };
  // Saves the page at `row`; true when the rate popup came (it is answered "Not now").
  auto saveAsksForRating = [&](long row) {
    showRow(row);
    save();
    auto popup = popupOn(pager_);
    if (!popup || popup->accessibilityIdentifier() != "popupRate") return false;
    buttonTitled(popup, "Not now")->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
    runFor(1);
    return true;
  };
  // firstRow is the row of the first save (1 is the secret page). between runs before the second
  // save, and countAfter is the userNewSaves1 expected after it.
  struct Case {
    const char* name;
    long firstRow;
    std::function<void()> between;
    std::int64_t countAfter;
  };
  const Case cases[] = {
      {"secret save, then an ordinary one", 1, [] {}, 8},
      {"ordinary save, a reward, another save", 0,
       [this] {
         // A no-op result block is installed first. The saw-then-close pair is the reward path,
         // and the check that follows expects it to take the count from 8 back to 7.
         catalogue_->setResultBlock([](std::int64_t) {});
         catalogue_->rewardAdUserSaw();
         catalogue_->rewardAdDidClose();
       },
       8},
  };
  for (const auto& c : cases) {
    // Clears the class-level once-a-run flag, so each case starts as a fresh run.
    tesvane::WallpaperPagerViewController::resetClassValuesForTesting();
    // First case: the secret save at 7 still asks for a rating and leaves the count at 7. Second
    // case: the ordinary save takes it to 8 and asks, then the reward brings it back to 7.
    defaults().setInteger(7, "userNewSaves1");
    EXPECT_TRUE(saveAsksForRating(c.firstRow)) << c.name;
    c.between();
    ASSERT_EQ(defaults().integerForKey("userNewSaves1"), 7) << c.name;
    // The second save takes the count to 8 again, but no popup comes, since one has already shown
    // this run.
    EXPECT_FALSE(saveAsksForRating(0)) << c.name;
    EXPECT_EQ(defaults().integerForKey("userNewSaves1"), c.countAfter) << c.name;
    EXPECT_TRUE(tesvane::WallpaperPagerViewController::isRateItShowedOnThisAppRun()) << c.name;
  }
}

TEST_F(SavePagerTest, AFailedStoreIsToldAndNeitherCountedNorAcknowledged) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  showPager({still("w1")});
  // Creates the shared album and lets it settle before the failure is armed, so the next library
  // change that failNextChange targets is the save's own.
  tesvane::CustomPhotoAlbum::shared();
  runFor(1);
  PhotoLibrary::failNextChange(foundation::Error{"photos", 3, "disk full"});
  save();
  ASSERT_TRUE(alertOnScreen());
  EXPECT_EQ(saves(), 0);
  EXPECT_FALSE(tesvane::SharingSingletone::sharedManager()->lastSavedImage());
  EXPECT_FALSE(pager_->socialPanelView()->isOpen());
  closePresented();
  // A live page whose video never arrived: the busy overlay ends and the user hears of it.
  showPager({still("live1", {{"Video", foundation::Value("http://media.test/video/live1.mov")}})});
  // As when the button was raised before the video's file went missing.
  pager_->saveButton()->setAlpha(1);
  save();
  EXPECT_FALSE(uikit::ActivityOverlay::shared().isAnimating());
  EXPECT_TRUE(alertOnScreen());
  EXPECT_EQ(saves(), 0);
  EXPECT_TRUE(library().assets.empty());
}

TEST_F(SavePagerTest, ALivePhotoTheLibraryRefusesIsToldAndNeitherCountedNorStored) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  catalogue_->init();  // the live-video cache
  runFor(1);
  // The movie is written under the documents directory by the file name of the Video URL. The
  // assertion that follows expects the cell to find both files.
  const auto documents = foundation::FileManager::defaultManager().documentsDirectory();
  std::filesystem::create_directories(documents);
  photos_testing::writeBytes(documents + "/live1.mov", photos_testing::movieBytes());
  showPager({still("live1", {{"Video", foundation::Value("http://media.test/video/live1.mov")}})});
  runFor(1);
  auto cell = pager_->collectionView()->returnVisibleCell();
  ASSERT_TRUE(cell && cell->imagePath() && cell->videoPath()) << "both files are on disk";
  ASSERT_EQ(pager_->saveButton()->alpha(), 1.0);

  PhotoLibrary::failNextChange(foundation::Error{"photos", 3, "disk full"});
  save();
  ASSERT_TRUE(alertOnScreen());
  // The alert title must be the localized "SaveFailedHeader" string.
  EXPECT_EQ(alertOnScreen()->title(), foundation::Bundle::main().localizedString("SaveFailedHeader"));
  EXPECT_EQ(saves(), 0);
  EXPECT_TRUE(library().assets.empty());
  EXPECT_FALSE(tesvane::SharingSingletone::sharedManager()->lastSavedImage());
  EXPECT_FALSE(pager_->socialPanelView()->isOpen());
  EXPECT_FALSE(uikit::ActivityOverlay::shared().isAnimating());
  closePresented();

  // The same page once the library takes it: one Live Photo, one counted save.
  save();
  EXPECT_FALSE(alertOnScreen());
  EXPECT_EQ(saves(), 1);
  ASSERT_EQ(library().assets.size(), 1u);
  EXPECT_TRUE(tesvane::SharingSingletone::sharedManager()->lastSavedImage());
}

TEST_F(SavePagerTest, WhileTheBlurEditorIsOpenEverySaveStoresItsBlurredImage) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  showPager({still("w1")});
  auto original = pager_->collectionView()->returnVisibleImage();
  ASSERT_TRUE(original);
  // Opening the editor is expected to log one blur_mode_enable event.
  pager_->blurPress(pager_->blurButton());
  auto editor = pager_->addBlurView();
  ASSERT_TRUE(editor);
  EXPECT_EQ(firebaseEvents("blur_mode_enable"), 1);
  // A drag to 1 followed by a release applies the blur. The blurred image is read from the editor
  // afterwards.
  editor->slider()->drag(1);
  editor->slider()->release();
  auto blurred = editor->imageView()->image();
  save();
  save();
  ASSERT_EQ(albumAssets().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    auto stored = storedImage(i);
    ASSERT_TRUE(stored);
    // Stored pixels need not match exactly, so each stored image is checked to be nearer the
    // blurred image than the original.
    EXPECT_LT(difference(stored, blurred), difference(stored, original)) << i;
  }
  // After saving, the editor's controls are expected to be hidden, and each blurred save logs
  // blur_wallpaper_download.
  EXPECT_TRUE(editor->controlsHidden());
  EXPECT_EQ(firebaseEvents("blur_wallpaper_download"), 2);
  // The tap that brings the controls back takes the editor away, and the pager forgets it.
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("blurImage"));
  runFor(1);
  EXPECT_FALSE(editor->superview());
  EXPECT_FALSE(pager_->addBlurView());
  // With the editor gone, the save stores the unblurred page, checked the other way round.
  save();
  auto unblurred = storedImage(2);
  ASSERT_TRUE(unblurred);
  EXPECT_LT(difference(unblurred, original), difference(unblurred, blurred));
}

TEST_F(SavePagerTest, EveryWayOutOfTheBlurEditorClearsThePagersReference) {
  showPager({still("w1")});
  // Its own close button, then the done action, then the chrome coming back.
  const std::vector<std::function<void()>> ways{
      [] { uikit::TouchDispatcher::shared().tap("blurClose"); },
      [this] { pager_->donePressed(nullptr); },
      [this] { pager_->dismissAddBlurView(); },
  };
  // Each exit is tried on a freshly opened editor. The half-second runs let the opening and
  // closing animations finish before the reference is checked.
  for (std::size_t i = 0; i < ways.size(); ++i) {
    pager_->blurPress(pager_->blurButton());
    ASSERT_TRUE(pager_->addBlurView()) << i;
    runFor(0.5);
    ways[i]();
    runFor(0.5);
    EXPECT_FALSE(pager_->addBlurView()) << i;
  }
  // A dimmed blur button opens nothing.
  pager_->blurButton()->setAlpha(0.25);
  pager_->blurPress(pager_->blurButton());
  EXPECT_FALSE(pager_->addBlurView());
}

TEST_F(SavePagerTest, TheThirdFavouriteShowsTheFavouriteInterstitialAndRemovalsNever) {
  showPager({still("w1"), still("w2")});
  interstitialReady();
  auto favorite = pager_->favoriteButton();
  std::vector<int> shownAt;
  // The six presses on the same page alternate between adding and removing.
  for (int press = 1; press <= 6; ++press) {
    pager_->favoritePressed(favorite);
    runFor(1);
    if (adOnScreen()) {
      shownAt.push_back(press);
      // The interstitial shown must be the favourite one.
      EXPECT_EQ(catalogue_->interstitial()->type(), tesvane::InterstitialType::favorite);
      adOnScreen()->close();
      runFor(30);  // past the minimal spacing of interstitials
    }
  }
  // Presses 1, 3, 5 add; 2, 4, 6 remove: the third addition is press 5.
  EXPECT_EQ(shownAt, std::vector<int>{5});
  // The counter ends at 0, reset by the ad at the third addition, and the removal at press 6 does
  // not raise it again.
  EXPECT_EQ(defaults().integerForKey("kFavoritePressedAdKey"), 0);
}

TEST_F(SavePagerTest, TheFavouriteButtonDoesNothingWithoutAVisibleWallpaper) {
  // An empty list has no visible wallpaper, so even a raised button neither selects nor counts.
  showPager({});
  auto favorite = pager_->favoriteButton();
  favorite->setAlpha(1);
  pager_->favoritePressed(favorite);
  EXPECT_FALSE(favorite->isSelected());
  EXPECT_EQ(defaults().integerForKey("kFavoritePressedAdKey"), 0);
}

TEST_F(SavePagerTest, ASecretPageUnlocksThroughTheInterstitialWhenNoVideoLoads) {
  auto secret = still("secret", {{"isSecretWallpaper", foundation::Value(true)}});
  catalogue_->setLastSecretWallpaperForTesting(secret);
  showPager({secret, still("w2")});
  interstitialReady();
  // Both rewarded networks are scripted to fail, so the only ad that can appear is the ready
  // interstitial.
  admob::AdSimulator::shared().script("admob", "rewarded", "", admob::AdOutcome::error());
  admob::AdSimulator::shared().script("applovin", "rewarded", "", admob::AdOutcome::error());
  auto cell = pager_->collectionView()->returnVisibleCell();
  ASSERT_TRUE(cell);
  ASSERT_TRUE(std::dynamic_pointer_cast<tesvane::SecretWallpaperView>(cell->secretOverlay()));
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("secretPlay"));
  runFor(2);
  ASSERT_TRUE(adOnScreen());
  adOnScreen()->close();
  runFor(2);
  auto group = foundation::UserDefaults::suite("group.tesvane.widget");
  // Closing the interstitial unlocks the secret by adding its id to the widget group's
  // showedRewardArray.
  EXPECT_EQ(group->arrayForKey("showedRewardArray").value_or(foundation::Value::Array{}),
            foundation::Value::Array{foundation::Value("secret")});
}

}  // namespace

namespace {

class PagerActionsTest : public SavePagerTest {};

TEST_F(PagerActionsTest, TryToSelectScrollsPastDoubleWideAdStepsAndSetsTheButtons) {
  std::vector<tesvane::WallpaperRecordPtr> records;
  for (int i = 0; i < 12; ++i) records.push_back(still("w" + std::to_string(i)));
  showPager(records);
  auto uncached = still("uncached");
  (*pager_->array())[10] = uncached;
  const double width = uikit::Screen::mainScreen().bounds().size.width;
  // Ad steps are placed every fourth cell, and a native ad changes the expected offset of row 10.
  pager_->collectionView()->setAdsStepInCell(4);
  struct Case {
    bool nativeAd;
    double widths;
  } cases[] = {{false, 10}, {true, 12}};
  for (const auto& c : cases) {
    catalogue_->setLastNativeAppInstallAd(c.nativeAd ? std::make_shared<admob::NativeAd>() : nullptr);
    pager_->setSelectedIndex(uikit::IndexPath::forRow(10, 0));
    pager_->tryToSelect();
    // The expected offsets are 10 page widths without a native ad and 12 with one, so the ad cells
    // before row 10 add two widths in total.
    EXPECT_EQ(pager_->collectionView()->contentOffset().x, c.widths * width) << c.nativeAd;
    // The pending selection is cleared once it has been applied.
    EXPECT_FALSE(pager_->selectedIndex());
    // Row 10's picture is not on disk: save and favourite wait dimmed.
    EXPECT_EQ(pager_->saveButton()->alpha(), 0.25);
    EXPECT_EQ(pager_->favoriteButton()->alpha(), 0.25);
  }
  catalogue_->setLastNativeAppInstallAd(nullptr);
  // Row 3's image is cached, so the save button comes back to full alpha.
  pager_->setSelectedIndex(uikit::IndexPath::forRow(3, 0));
  pager_->tryToSelect();
  EXPECT_EQ(pager_->saveButton()->alpha(), 1.0);
}

TEST_F(PagerActionsTest, TheMenuButtonPopsAPushedPagerAndOpensTheMenuOnTheHomePager) {
  showPager({still("w1")});
  // On the home pager the button opens the menu: the animation flag is set, the blur button is
  // hidden, and the stack stays at one.
  pager_->openLeftMenu(pager_->leftMenuButton());
  runFor(1);
  EXPECT_TRUE(pager_->disableMenuButtonAnimation());
  EXPECT_EQ(pager_->blurButton()->alpha(), 0);
  EXPECT_EQ(shell_->center->viewControllers().size(), 1u);

  auto pushed = std::make_shared<tesvane::WallpaperPagerViewController>();
  pushed->setArray(pager_->array());
  shell_->center->pushViewController(pushed, false);
  runFor(1);
  // On a pushed pager the same button pops back to the home pager and leaves the flag unset.
  pushed->openLeftMenu(pushed->leftMenuButton());
  runFor(1);
  EXPECT_EQ(shell_->center->viewControllers().size(), 1u);
  EXPECT_FALSE(pushed->disableMenuButtonAnimation());
}

TEST_F(PagerActionsTest, ATapClosesAnOpenPanelOrStepsThePreviewButNotOverTheStartImage) {
  showPager({still("w1")});
  auto preview = pager_->previewView();
  ASSERT_TRUE(preview);
  const auto before = preview->state();
  // At alpha 1 the start image covers the page, and a tap does nothing.
  pager_->backgroundImageView()->setAlpha(1);
  pager_->tapOnWallpaperScrollView();
  runFor(1);
  EXPECT_EQ(preview->state(), before);
  pager_->backgroundImageView()->setAlpha(0);
  pager_->tapOnWallpaperScrollView();
  runFor(1);
  EXPECT_NE(preview->state(), before);
  const auto stepped = preview->state();
  // Once the social panel is open, a tap only closes it and the preview state stays where it was.
  pager_->socialPanelView()->runAnimation();
  runFor(1);
  ASSERT_TRUE(pager_->socialPanelView()->isOpen());
  pager_->tapOnWallpaperScrollView();
  runFor(1);
  EXPECT_FALSE(pager_->socialPanelView()->isOpen());
  EXPECT_EQ(preview->state(), stepped);
}

TEST_F(PagerActionsTest, TheRateButtonRemembersTheVersionAndAsksForARating) {
  showPager({still("w1")});
  // The press sets the once-a-run flag and a flag under the version-specific key, and it presents
  // a popup.
  pager_->rateItPressed(nullptr);
  runFor(1);
  EXPECT_TRUE(tesvane::WallpaperPagerViewController::isRateItShowedOnThisAppRun());
  EXPECT_TRUE(
      defaults().boolForKey(tesvane::DataParseSingleton::versionedKey("kShowRateItOnThisVersion_%@")));
  EXPECT_TRUE(popupOn(pager_));
}

}  // namespace

namespace {

class PagerSwipeDownTest : public SavePagerTest {
 protected:
  // A pager pushed in grid mode over the home screen.
  std::shared_ptr<tesvane::WallpaperPagerViewController> pushGridPager() {
    showPager({still("w1"), still("w2")});
    auto pushed = std::make_shared<tesvane::WallpaperPagerViewController>();
    pushed->setGridMode(true);
    pushed->setArray(pager_->array());
    shell_->center->pushViewController(pushed, false);
    runFor(2);
    return pushed;
  }
  // The pager's swipe-down recognizer goes through began, changed and ended at a downward translation of
  // `fraction` × 2 × the list's height (so the pager's measure p equals `fraction`), without speed.
  void swipeDown(const std::shared_ptr<tesvane::WallpaperPagerViewController>& pushed, double fraction) {
    auto gesture = pushed->panGR();
    const double height = pushed->collectionView()->bounds().size.height;
    // The y translation is fraction × 2 × height; with a height of 568 and a fraction of 0.1, that
    // is 113.6.
    gesture->setTranslation(uikit::Point{0, fraction * 2 * height}, nullptr);
    for (auto state : {uikit::GestureRecognizerState::began, uikit::GestureRecognizerState::changed,
                       uikit::GestureRecognizerState::ended}) {
      // Setting the states in order drives the recognizer's handler through a whole gesture, and
      // the run that follows lets any pop finish.
      gesture->setState(state);
    }
    runFor(2);
  }
};

TEST_F(PagerSwipeDownTest, ASwipeDownPastATenthClosesThePushedPager) {
  auto pushed = pushGridPager();
  // Exactly a tenth, an upward swipe and a twentieth all leave both pagers on the stack.
  for (double fraction : {0.1, -0.1, 0.05}) {
    swipeDown(pushed, fraction);
    EXPECT_EQ(shell_->center->viewControllers().size(), 2u) << fraction;
  }
  // While the blur editor is open the gesture is ignored.
  pushed->blurPress(pushed->blurButton());
  ASSERT_TRUE(pushed->addBlurView());
  swipeDown(pushed, 0.3);
  EXPECT_EQ(shell_->center->viewControllers().size(), 2u);
  pushed->dismissAddBlurView();
  // Just past a tenth, with the editor gone, the pushed pager is popped.
  swipeDown(pushed, 0.11);
  EXPECT_EQ(shell_->center->viewControllers().size(), 1u);
}

}  // namespace
