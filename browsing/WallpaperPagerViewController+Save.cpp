/*
 * Saves the visible wallpaper to the photo library. saveImage is the button handler: it ignores
 * dimmed buttons and promo pages, then branches on photo permission. It either shows a custom
 * popup, saves directly, or shows an alert leading to Settings. saveImageImageWithDisableShowAdd
 * advances the save number, may schedule the rate prompt or an interstitial, then queues
 * saveVisibleWallpaper. That method stores a live photo and video pair, the blur editor's image,
 * or the visible still. Each save that finds a visible record ends in saveFinished, which removes
 * the loading overlay, shows an alert on failure, or counts the save, sends the "like" cloud call
 * and animates the social panel.
 */
#include <filesystem>

#include "ads/InterstitialAd.h"
#include "browsing/AddBlurView.h"
#include "browsing/CustomPhotoAlbum.h"
#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/SocialPanelView.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/AdPlacementEvent.h"
#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/FoundationExtensions.h"
#include "catalogue/Logger.h"
#include "catalogue/SharingSingletone.h"
#include "catalogue/ShowWindow.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/parse/Cloud.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/AlertController.h"
#include "platform/uikit/Application.h"
#include "viewkit/UIViewController+BgAnimation.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

namespace {

constexpr const char* kPhotoAccessPopup = "PhotoAccess";
// Save number at which the first-run rate prompt appears.
constexpr std::int64_t kRatePromptSave = 8;
// Delay before the loading overlay is removed a second time.
constexpr double kOverlaySecondRemoval = 0.15;

// A file the library can take: a plain path to a non-empty regular file.
std::optional<std::string> existingFile(const std::optional<std::string>& path) {
  if (!path || path->empty()) return std::nullopt;
  std::error_code error;
  // With an error code, a failed check returns false or a nonzero size and sets error, so any
  // filesystem error rejects the path.
  if (!std::filesystem::is_regular_file(*path, error) || std::filesystem::file_size(*path, error) == 0 ||
      error)
    return std::nullopt;
  return path;
}

void showAlert(const std::shared_ptr<uikit::ViewController>& presenter, const std::string& title,
               const std::string& message, std::vector<uikit::AlertAction> actions) {
  auto alert =
      uikit::AlertController::alertControllerWithTitle(title, message, uikit::AlertControllerStyle::alert);
  for (auto& action : actions) alert->addAction(std::move(action));
  presenter->presentViewController(alert, true);
}

}  // namespace

void WallpaperPagerViewController::saveImage(const std::shared_ptr<uikit::View>& sender) {
  // Buttons dimmed to 0.25 for pages not yet available take no saves; only exactly 1.0 passes.
  if (!sender || sender->alpha() != 1.0) return;
  // A promo page opens its link instead of saving.
  if (checkPromoAndOpenUrl()) return;
  switch (photos::PhotoLibrary::authorizationStatus()) {
    case photos::AuthorizationStatus::notDetermined: {
      Logger::log(LoggerEvent::media_custom_popup_shown);
      auto weak = weakSelf<WallpaperPagerViewController>();
      // The pager is held weakly; the popup's answer goes to photoAccessAnswered.
      createSplash(kPhotoAccessPopup, [weak](std::int64_t result) {
        if (auto self = weak.lock()) self->photoAccessAnswered(result);
      });
      break;
    }
    case photos::AuthorizationStatus::authorized:
      saveImageImageWithDisableShowAdd(false);
      break;
    // Denied, restricted or any other status gets an alert offering the system Settings page.
    default: {
      auto settings = uikit::AlertAction::actionWithTitle(
          localized("Settings"), uikit::AlertActionStyle::defaultStyle, [](const uikit::AlertAction&) {
            auto& application = uikit::Application::sharedApplication();
            if (application.canOpenURL(uikit::Application::openSettingsURLString))
              application.openURL(uikit::Application::openSettingsURLString);
          });
      auto cancel = uikit::AlertAction::actionWithTitle(localized("Cancel"),
                                                        uikit::AlertActionStyle::defaultStyle, nullptr);
      showAlert(self<uikit::ViewController>(), localized("PhotosDeniedHeader"), localized("PhotosDenied"),
                {settings, cancel});
      break;
    }
  }
}

void WallpaperPagerViewController::photoAccessAnswered(std::int64_t result) {
  if (result != 1) {
    Logger::log(LoggerEvent::media_custom_popup_close);
    return;
  }
  Logger::log(LoggerEvent::media_custom_popup_ok);
  Logger::log(LoggerEvent::media_system_popup_shown);
  auto weak = weakSelf<WallpaperPagerViewController>();
  // The answer may arrive off the main thread, so the save hops back to main; the press is logged
  // for every status.
  photos::PhotoLibrary::requestAuthorization([weak](photos::AuthorizationStatus status) {
    if (status == photos::AuthorizationStatus::authorized) {
      foundation::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock()) self->saveImageImageWithDisableShowAdd(false);
      });
    }
    Logger::mediaSystemPopupPressed();
  });
}

void WallpaperPagerViewController::saveImageImageWithDisableShowAdd(bool disableShowAdd) {
  auto& defaults = foundation::UserDefaults::standard();
  auto catalogue = DataParseSingleton::sharedManager();
  // Number this save would get; it is stored further down only when the ad path is considered.
  std::int64_t n = defaults.integerForKey(kUserNewSavesKey) + 1;

  bool ratePrompt = false;
  // The rate logic runs only until the rated flag for this app version is set.
  if (!defaults.boolForKey(DataParseSingleton::versionedKey(defaultskeys::kShowRateItOnThisVersion))) {
    // Asked on every save that gets here, so the schedule moves on even when the rule below says no.
    const bool due = ShowWindow::showWindowWithName(DataParseSingleton::versionedKey("kShowRateIt_%@"), {2},
                                                    true, std::nullopt, 0);
    const std::int64_t runs = defaults.integerForKey(defaultskeys::kAppRunCount);
    // The count can stand at the eighth save again (a save that is not counted, a reward that takes one
    // off): the first run asks once.
    const bool firstRunPrompt = n == kRatePromptSave && runs == 1 && !isRateItShowedOnThisAppRun();
    // Example: on run 1 the eighth save prompts once; on runs 2 to 5 a due schedule prompts if
    // none was shown this run; from run 6 on, nothing prompts.
    ratePrompt = firstRunPrompt || (!isRateItShowedOnThisAppRun() && runs >= 2 && runs <= 5 && due);
    // Only the first-run path marks the prompt as shown for this run.
    if (firstRunPrompt) setIsRateItShowedOnThisAppRun(true);
  }
  auto weak = weakSelf<WallpaperPagerViewController>();
  if (ratePrompt) {
    foundation::DispatchQueue::main().async([weak] {
      if (auto self = weak.lock()) DataParseSingleton::sharedManager()->showRateIt(self);
    });
  }

  bool interstitialShown = false;
  auto list = collectionView();
  auto visible = list ? list->returnVisibleRecord() : nullptr;
  auto secret = catalogue->lastSecretWallpaper();
  // Saving the current last secret wallpaper skips both the ad and the save counter.
  const bool savingSecret = secret && visible && secret->objectId() == visible->objectId();
  if (!disableShowAdd && !savingSecret) {
    // Example with k = 3: saves 3, 6 and 9 may get an interstitial; k = 0 makes every save
    // eligible.
    const std::int64_t k = getRemoteConfigValueWithKey("ads_inter_downloads", 3, false);
    const bool step = k == 0 || n % k == 0;
    auto interstitial = catalogue->interstitial();
    // A rate prompt on the same save suppresses the ad.
    if (!ratePrompt && step && interstitial && interstitial->isReady() &&
        canShowInterstitialWithMinimalTimeout()) {
      interstitial->setType(InterstitialType::imageSave);
      interstitial->presentFromRootViewController(self<uikit::ViewController>());
      FirebaseAnalyticsSender::sendAnalyticsToFirebase(AdPlacementEvent::save_wallpaper_ad, false);
      interstitialShown = true;
    }
    // When the ad path is skipped, n is not stored, so the next save reuses the same number.
    defaults.setInteger(n, kUserNewSavesKey);
    defaults.synchronize();
  }
  // The actual save runs on a later main-queue turn, after any interstitial was presented.
  foundation::DispatchQueue::main().async([weak, interstitialShown] {
    if (auto self = weak.lock()) self->saveVisibleWallpaper(interstitialShown);
  });
}

void WallpaperPagerViewController::saveVisibleWallpaper(bool interstitialShown) {
  auto list = collectionView();
  auto record = list ? list->returnVisibleRecord() : nullptr;
  if (!record) return;
  auto weak = weakSelf<WallpaperPagerViewController>();
  // The record is captured now, so saveFinished reports the page that was saved even if the list
  // has moved on.
  auto finished = [weak, record](bool stored) {
    if (auto self = weak.lock()) self->saveFinished(record, stored);
  };

  if (record->isLive()) {
    // The loading overlay is skipped when an interstitial already covers the screen.
    if (!interstitialShown) startBgAnimationWithAlpha(self<uikit::ViewController>(), 0);
    auto cell = list->returnVisibleCell();
    // Both files must be on disk before the library is asked: a page still loading has nothing to pair.
    auto photo = cell ? existingFile(cell->imagePath()) : std::nullopt;
    auto video = cell ? existingFile(cell->videoPath()) : std::nullopt;
    if (!photo || !video) {
      foundation::print("live wallpaper " + record->objectId() +
                        ": its photo or video is not downloaded yet");
      // Failure is still reported asynchronously, like the library path.
      foundation::DispatchQueue::main().async([finished] { finished(false); });
      return;
    }
    // The still image is captured now, so it can become the last saved image once the library
    // confirms.
    auto image = cell->image() ? cell->image()->image() : nullptr;
    photos::PhotoLibrary::sharedPhotoLibrary().performChanges(
        [photo, video] {
          auto request = photos::AssetCreationRequest::creationRequestForAsset();
          request->addResourceWithType(photos::AssetResourceType::photo, foundation::Url::fileURL(*photo));
          request->addResourceWithType(photos::AssetResourceType::pairedVideo,
                                       foundation::Url::fileURL(*video));
        },
        [image, finished](bool success, std::optional<foundation::Error> error) {
          if (!success) {
            foundation::print("The live wallpaper was not saved: " +
                              (error ? error->localizedDescription : std::string("unknown error")));
          }
          // The completion may run off the main thread, so the result is handed back to main.
          foundation::DispatchQueue::main().async([image, finished, success] {
            if (success && image) SharingSingletone::sharedManager()->setLastSavedImage(image);
            finished(success);
          });
        });
    return;
  }

  auto editor = addBlurView();
  // While the blur editor shows an image, that image is saved instead of the visible one.
  auto blurred = editor && editor->imageView() ? editor->imageView()->image() : nullptr;
  if (blurred) {
    // The editor stays (controls hidden) until a tap; while it is there every save stores its image.
    editor->hideControls();
    saveStillImage(blurred, [finished](bool stored) {
      // Blur analytics fire only for a stored image.
      if (stored) FirebaseAnalyticsSender::blur_wallpaper_download();
      finished(stored);
    });
    return;
  }
  auto image = list->returnVisibleImage();
  // The loading placeholder is no wallpaper: it is never stored.
  if (image == DataParseSingleton::sharedManager()->getLoadScreenImage()) image = nullptr;
  if (!image) {
    foundation::print("wallpaper " + record->objectId() + ": no image on screen to save");
    finished(false);
    return;
  }
  saveStillImage(image, finished);
}

void WallpaperPagerViewController::saveStillImage(const std::shared_ptr<uikit::Image>& image) {
  // Saves without reporting the result to anyone.
  saveStillImage(image, nullptr);
}

void WallpaperPagerViewController::saveStillImage(const std::shared_ptr<uikit::Image>& image,
                                                  std::function<void(bool stored)> stored) {
  auto list = collectionView();
  auto cell = list ? list->returnVisibleCell() : nullptr;
  std::optional<std::string> website;
  // The cell's website URL is read before the asynchronous save, so it belongs to the page visible
  // at call time.
  if (cell) website = cell->websiteImageUrl();
  CustomPhotoAlbum::shared()->save(image, [image, website, stored](bool success) {
    // Only what reached the library is offered for sharing.
    if (success) {
      auto sharing = SharingSingletone::sharedManager();
      sharing->setUrl(website);
      sharing->setLastSavedImage(image);
    }
    if (stored) stored(success);
  });
}

void WallpaperPagerViewController::saveFinished(const WallpaperRecordPtr& record, bool stored) {
  auto me = self<uikit::ViewController>();
  removeBgAnimation(me);
  std::weak_ptr<uikit::ViewController> weak = me;
  // The overlay is removed again 0.15 s later, only if the controller still exists.
  foundation::DispatchQueue::main().asyncAfter(kOverlaySecondRemoval, [weak] {
    if (auto self = weak.lock()) removeBgAnimation(self);
  });
  if (!stored) {
    showAlert(me, localized("SaveFailedHeader"), localized("SaveFailed"),
              {uikit::AlertAction::actionWithTitle(localized("OK"), uikit::AlertActionStyle::defaultStyle,
                                                   nullptr)});
    return;
  }

  auto& defaults = foundation::UserDefaults::standard();
  // Persistent total of successful saves, also sent as the downloads_count user property.
  const std::int64_t count = defaults.integerForKey(kSavesImageCountKey) + 1;
  defaults.setInteger(count, kSavesImageCountKey);
  defaults.synchronize();
  FirebaseAnalyticsSender::sendUserProperty(std::to_string(count), "downloads_count");

  auto catalogue = DataParseSingleton::sharedManager();
  if (auto top = catalogue->topManager(); top && !record->objectId().empty()) {
    foundation::Value::Array keys;
    // One key for each period 0, 1 and 2; a missing key becomes an empty string.
    for (std::int32_t period = 0; period < 3; ++period)
      keys.emplace_back(TopManager::returnKey(period, {}).value_or(""));
    foundation::Value::Dictionary parameters{
        {"id", foundation::Value(record->objectId())},
        {"keys", foundation::Value(std::move(keys))},
        {"region", foundation::Value(TopManager::getTableNameFromRegion(top->currentRegion()))}};
    // The "like" call runs in the background; an error is only printed.
    parse::Cloud::callFunctionInBackground(
        "like", parameters, [](std::optional<foundation::Value>, std::optional<foundation::Error> error) {
          if (error) foundation::print("like: " + error->localizedDescription);
        });
  }
  Logger::wallpaperSaved(record, count);

  auto panel = socialPanelView();
  if (panel) panel->runAnimation();
  // The rate button keeps being animated after saves until the rated flag for this version is set.
  if (panel &&
      !defaults.boolForKey(DataParseSingleton::versionedKey(defaultskeys::kShowRateItOnThisVersion))) {
    for (const auto& subview : panel->subviews()) {
      if (subview->tag() == SocialPanelView::kRateButtonTag) rateItAnimation(subview);
    }
  }
}

}  // namespace tesvane
