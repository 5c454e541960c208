#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "../popups/PopupsFixture.h"
#include "ads/RewardedAd.h"
#include "browsing/CustomPhotoAlbum.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/firebase/Analytics.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/ActivityOverlay.h"
#include "platform/uikit/Image.h"

namespace save_test {

// The popup tests' shell, plus a photo library, analytics and ad networks that start empty.
class SaveTest : public popups_test::PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    photos::PhotoLibrary::resetForTesting();
    tesvane::CustomPhotoAlbum::resetSharedForTesting();
    tesvane::RewardedAd::resetSharedForTesting();
    firebase::Analytics::resetForTesting();
    tesvane::WallpaperPagerViewController::resetClassValuesForTesting();
    // The start screen's busy overlay would take every touch.
    uikit::ActivityOverlay::shared().reset();
  }
  void TearDown() override {
    runFor(10);
    pager_.reset();
    tesvane::WallpaperPagerViewController::resetClassValuesForTesting();
    tesvane::CustomPhotoAlbum::resetSharedForTesting();
    tesvane::RewardedAd::resetSharedForTesting();
    photos::PhotoLibrary::resetForTesting();
    PopupsTest::TearDown();
  }

  // A small picture with a sharp edge, so a blur changes its pixels.
  static std::shared_ptr<uikit::Image> picture(int width = 24, int height = 16);
  static bool samePixels(const std::shared_ptr<uikit::Image>& a, const std::shared_ptr<uikit::Image>& b);

  std::shared_ptr<admob::FullScreenAdViewController> adOnScreen() const {
    return std::dynamic_pointer_cast<admob::FullScreenAdViewController>(
        window_->topPresentedViewController());
  }
  static int firebaseEvents(const std::string& name) {
    auto events = firebase::Analytics::sentEvents();
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const foundation::Value& e) {
      return e.get("name") == foundation::Value(name);
    }));
  }
  // Requests of one ad format, over every network.
  static int adRequests(const std::string& format);
  static photos::PhotoLibrary::Contents library() { return photos::PhotoLibrary::contents(); }

  // A still record whose device image is `id`.jpg on the test media host.
  static tesvane::WallpaperRecordPtr still(const std::string& id, foundation::Value::Dictionary extra = {});
  // Puts a picture into the disk cache as the record's device image.
  void cacheImage(const tesvane::WallpaperRecordPtr& record);
  // A pager as the first screen of the centre stack, over `list` (images cached), on its first page.
  void showPager(const std::vector<tesvane::WallpaperRecordPtr>& list);
  // Makes the shared interstitial ready (every later ad request fills).
  void interstitialReady();
  // The still assets of the album "Tesvane".
  std::vector<std::shared_ptr<photos::Asset>> albumAssets() const;

  std::shared_ptr<tesvane::WallpaperPagerViewController> pager_;
};

}  // namespace save_test
