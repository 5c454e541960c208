#pragma once
#include <algorithm>
#include <memory>
#include <string>

#include "../popups/PopupsFixture.h"
#include "ads/RewardedAd.h"
#include "browsing/CustomPhotoAlbum.h"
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
    // The start screen's busy overlay would take every touch.
    uikit::ActivityOverlay::shared().reset();
  }
  void TearDown() override {
    runFor(10);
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
};

}  // namespace save_test
