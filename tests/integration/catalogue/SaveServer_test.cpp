/*
 * Integration tests of saving from the home pager. SetUp resets the image cache, downloader, photo
 * library and album, grants photo access, then creates and syncs the catalogue. Each test shows
 * the pager over one record through showPager, then presses save. A save raises kSavesImageCount
 * and puts the picture or Live Photo into the photo library; the still test also waits for the
 * report to reach the server's Saves3 rows, which topRow reads back. undoSaves must run before a
 * save, so it captures the wallpaper's savesCount and registers the teardown that deletes the new
 * top-table rows and restores the count.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatalogueServer.h"
#include "browsing/CustomPhotoAlbum.h"
#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/ActivityOverlay.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace testing_support {
namespace {

using foundation::Value;
using tesvane::WallpaperPagerViewController;

// The home pager over records of the demo catalogue, their pictures and videos from the local server's
// media, saving into a photo library in the test's home with access granted.
class SaveServerTest : public CatalogueServerTest {
 protected:
  void SetUp() override {
    CatalogueServerTest::SetUp();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    photos::PhotoLibrary::resetForTesting();
    tesvane::CustomPhotoAlbum::resetSharedForTesting();
    photos::PhotoLibrary::setAuthorizationStatus(photos::AuthorizationStatus::authorized);
    // The run count is set before the catalogue is created, so the app reads it from the start.
    foundation::UserDefaults::standard().setInteger(9, "kAppRunCount");
    createCatalogue();
    sync();
  }
  void TearDown() override {
    // Five virtual seconds let pending save work and server reports finish before the pager and
    // window are dropped.
    runFor(5);
    window_.reset();
    pager_.reset();
    uikit::ActivityOverlay::shared().reset();
    uikit::Application::sharedApplication().resetForTesting();
    tesvane::CustomPhotoAlbum::resetSharedForTesting();
    photos::PhotoLibrary::resetForTesting();
    CatalogueServerTest::TearDown();
    // The caches are reset again after the base teardown, so images fetched during the undo
    // actions do not carry over.
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
  }

  // Returns null for an id not in the synced catalogue; showPager's assert then fails.
  tesvane::WallpaperRecordPtr record(const std::string& id) {
    for (const auto& r : *catalogue_->allWallpapers())
      if (r->objectId() == id) return r;
    return nullptr;
  }
  // The pager on screen over the one record, once its picture is in and the save button is up.
  void showPager(const tesvane::WallpaperRecordPtr& shown) {
    ASSERT_TRUE(shown);
    // A one-record list means the visible cell is always that record's page.
    auto list = std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{shown});
    pager_ = std::make_shared<WallpaperPagerViewController>();
    pager_->setArray(list);
    window_ = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
    window_->setRootViewController(pager_);
    window_->makeKeyAndVisible();
    pager_->backgroundImageView()->setAlpha(0);
    // Waits until the save button is fully shown and the visible image is the real picture rather
    // than the load-screen placeholder.
    ASSERT_TRUE(waitUntil([&] {
      auto image = pager_->collectionView()->returnVisibleImage();
      return pager_->saveButton()->alpha() == 1.0 && image && image != catalogue_->getLoadScreenImage();
    }));
  }
  // The server's save counts of a wallpaper in one top table, by key.
  Value::Dictionary topRow(const std::string& table, const std::string& id) {
    const std::string where = "?where=%7B%22wallpaperIDString%22%3A%22" + id + "%22%7D";
    auto rows = admin("GET", "classes/" + table + where);
    if (!rows || rows->get("results").array().empty()) return {};
    return rows->get("results").array().front().dictionary();
  }
  // Removes what the saves of `id` add to the shared server.
  void undoSaves(const std::string& id) {
    // Must be called before saving, so the captured savesCount is the value from before the test.
    const auto before = admin("GET", "classes/Wallpaper/" + id);
    ASSERT_TRUE(before);
    const std::string region =
        tesvane::TopManager::getTableNameFromRegion(catalogue_->topManager()->currentRegion());
    onTearDown([this, id, before, region] {
      // Both the world table and the current region's table get a row per saved wallpaper, so the
      // teardown clears both.
      for (const std::string& table : {std::string("Saves3"), region}) {
        auto row = topRow(table, id);
        if (row.count("objectId")) admin("DELETE", "classes/" + table + "/" + row["objectId"].string());
      }
      admin("PUT", "classes/Wallpaper/" + id,
            Value(Value::Dictionary{{"savesCount", before->get("savesCount")}}));
    });
  }

  std::shared_ptr<uikit::Window> window_;
  std::shared_ptr<WallpaperPagerViewController> pager_;
};

TEST_F(SaveServerTest, AStillSaveLandsInTheAlbumAndMovesTheServersCounters) {
  const std::string id = "Wp00000009";
  undoSaves(id);
  const auto week = *tesvane::TopManager::returnKey(0, std::nullopt);
  const auto month = *tesvane::TopManager::returnKey(1, std::nullopt);
  const auto year = *tesvane::TopManager::returnKey(2, std::nullopt);
  // An empty row counts as zero for every key, so a wallpaper first saved in this test still
  // compares correctly.
  const auto before = topRow("Saves3", id);
  // A period key missing from the row counts as 0 saves.
  auto count = [&](const Value::Dictionary& row, const std::string& key) {
    auto found = row.find(key);
    return found == row.end() ? 0 : found->second.integerValue();
  };
  showPager(record(id));
  pager_->saveImage(pager_->saveButton());
  ASSERT_TRUE(
      waitUntil([] { return foundation::UserDefaults::standard().integerForKey("kSavesImageCount") == 1; }));
  auto library = photos::PhotoLibrary::contents();
  ASSERT_EQ(library.albums.size(), 1u);
  EXPECT_EQ(library.albums[0].collection->localizedTitle(), "Tesvane");
  EXPECT_EQ(library.albums[0].assets.size(), 1u);
  // The report reaches the server: each period of the world table counts one more save.
  ASSERT_TRUE(waitUntil([&] { return count(topRow("Saves3", id), week) == count(before, week) + 1; }));
  const auto after = topRow("Saves3", id);
  // The month and year columns must rise by one together with the week.
  EXPECT_EQ(count(after, month), count(before, month) + 1);
  EXPECT_EQ(count(after, year), count(before, year) + 1);
}

TEST_F(SaveServerTest, ALivePageSavesOneLivePhotoOfItsPictureAndVideo) {
  const std::string id = "Wp00000006";
  undoSaves(id);
  showPager(record(id));
  auto cell = std::dynamic_pointer_cast<tesvane::NewLiveWallpapersCollectionViewCell>(
      pager_->collectionView()->returnVisibleCell());
  ASSERT_TRUE(cell);
  // Saving before the video has downloaded could not produce a Live Photo, so the test waits for
  // the path first.
  ASSERT_TRUE(waitUntil([&] { return cell->videoPath().has_value(); }));
  pager_->saveImage(pager_->saveButton());
  ASSERT_TRUE(
      waitUntil([] { return foundation::UserDefaults::standard().integerForKey("kSavesImageCount") == 1; }));
  auto library = photos::PhotoLibrary::contents();
  // Exactly one asset is expected, a Live Photo built from two resources: the picture and the
  // video.
  ASSERT_EQ(library.assets.size(), 1u);
  EXPECT_TRUE(library.assets[0]->isLivePhoto());
  EXPECT_EQ(library.assets[0]->resources().size(), 2u);
  EXPECT_TRUE(library.albums.empty() || library.albums[0].assets.empty())
      << "Live Photos stay out of the album";
  // The activity overlay must be stopped once the save completes.
  EXPECT_FALSE(uikit::ActivityOverlay::shared().isAnimating());
}

}  // namespace
}  // namespace testing_support
