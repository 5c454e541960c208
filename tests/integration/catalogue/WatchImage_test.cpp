/*
 * Grants photo-library authorization and picks the first wallpaper without a video. It then asks
 * the catalogue to load and save that wallpaper's watch image, and expects exactly one favourite
 * asset of 312 by 390 pixels. The library is reset before and after each test so assets never
 * carry over.
 */
#include <gtest/gtest.h>

#include "CatalogueServer.h"
#include "platform/photos/PhotoLibrary.h"

namespace testing_support {
namespace {

using photos::AuthorizationStatus;
using photos::PhotoLibrary;

class WatchImageTest : public CatalogueServerTest {
 protected:
  void SetUp() override {
    CatalogueServerTest::SetUp();
    PhotoLibrary::resetForTesting();
  }
  void TearDown() override {
    PhotoLibrary::resetForTesting();
    CatalogueServerTest::TearDown();
  }
};

TEST_F(WatchImageTest, TheWatchSizedImageFromTheServerLandsInThePhotoLibrary) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  createCatalogue();
  sync();
  std::string id;
  for (const auto& record : *catalogue_->allWallpapers()) {
    // Records with a "Video" key are skipped so the chosen id names a still image.
    if (!record->containsKey("Video")) {
      id = record->objectId();
      break;
    }
  }
  ASSERT_FALSE(id.empty());
  catalogue_->loadAndSaveWatchImage(id);
  ASSERT_TRUE(waitUntil([] { return !PhotoLibrary::contents().assets.empty(); }));
  auto assets = PhotoLibrary::contents().assets;
  ASSERT_EQ(assets.size(), 1u);
  EXPECT_TRUE(assets[0]->isFavorite());
  EXPECT_EQ(assets[0]->pixelWidth(), 312);
  EXPECT_EQ(assets[0]->pixelHeight(), 390);
}

}  // namespace
}  // namespace testing_support
