/*
 * Implements the SaveTest helpers declared in the header. They build test pictures and still
 * records, cache each record's image on disk under the key for the URL the catalogue resolves, and
 * put a pager over the list on the centre stack. Others make an interstitial ready and read back
 * ad requests and the album's assets. showPager relies on still and cacheImage, so the pager finds
 * every page's image already on disk.
 */
#include "SaveFixture.h"

#include "ads/CatalogueAdDelegate.h"
#include "ads/InterstitialAd.h"
#include "platform/imagecache/ImageCache.h"

namespace save_test {

std::shared_ptr<uikit::Image> SaveTest::picture(int width, int height) {
  // Starts opaque white, then blacks out the RGB of the left half of the columns. With 24×16,
  // columns 0 to 11 are black and 12 to 23 are white, while alpha stays 255.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) {
      auto* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
      p[0] = p[1] = p[2] = 0;
    }
  }
  return uikit::Image::imageWithPixels(width, height, std::move(rgba));
}

bool SaveTest::samePixels(const std::shared_ptr<uikit::Image>& a, const std::shared_ptr<uikit::Image>& b) {
  return a && b && a->pixelWidth() == b->pixelWidth() && a->pixelHeight() == b->pixelHeight() &&
         a->rgba() == b->rgba();
}

int SaveTest::adRequests(const std::string& format) {
  int count = 0;
  for (const auto& request : admob::AdSimulator::shared().requests()) {
    if (request.get("format") == foundation::Value(format)) ++count;
  }
  return count;
}

tesvane::WallpaperRecordPtr SaveTest::still(const std::string& id, foundation::Value::Dictionary extra) {
  // Replaces any ipadRetina_RU already given in extra, so the URL always follows the id.
  extra["ipadRetina_RU"] = foundation::Value("http://media.test/img/" + id + ".jpg");
  return std::make_shared<tesvane::WallpaperRecord>("Wallpaper", id, std::nullopt, std::move(extra));
}

void SaveTest::cacheImage(const tesvane::WallpaperRecordPtr& record) {
  auto url = catalogue_->imageUrlFromModel(record);
  ASSERT_TRUE(url);
  auto key = imagecache::ImageCache::cacheKeyForURL(*url);
  ASSERT_TRUE(key);
  // Stores a 40×30 picture encoded as JPEG at quality 0.9. A failed ASSERT above returns from this
  // helper only.
  imagecache::ImageCache::sharedImageCache().storeImageDataToDisk(*picture(40, 30)->jpegData(0.9), *key);
}

void SaveTest::showPager(const std::vector<tesvane::WallpaperRecordPtr>& records) {
  auto list = std::make_shared<tesvane::WallpaperRecords>(records);
  for (const auto& record : records) cacheImage(record);
  catalogue_->setCurrentWallpappers(list);
  pager_ = std::make_shared<tesvane::WallpaperPagerViewController>();
  pager_->setArray(list);
  shell_->center->setViewControllers({pager_});
  runFor(3);
  pager_->view()->layoutIfNeeded();
  pager_->collectionView()->layoutIfNeeded();
  // The start screen ends as it does once the first list is in.
  catalogue_->opaqueBackgroundImageView();
  runFor(1);
  // Reset again after the start screen ends, so no busy overlay is left to take the tests'
  // touches.
  uikit::ActivityOverlay::shared().reset();
}

void SaveTest::interstitialReady() {
  admob::AdSimulator::shared().setDefault(admob::AdOutcome::fill(0, 0));
  auto interstitial = std::make_shared<tesvane::InterstitialAd>();
  interstitial->setDelegate(tesvane::CatalogueAdDelegate::of(catalogue_));
  catalogue_->setInterstitial(interstitial);
  interstitial->createInterstitialAd();
  runFor(1);
  ASSERT_TRUE(interstitial->isReady());
}

std::vector<std::shared_ptr<photos::Asset>> SaveTest::albumAssets() const {
  for (const auto& album : library().albums) {
    // Takes the first album whose title is the app's album name. It returns an empty list when
    // there is no such album.
    if (album.collection->localizedTitle() == tesvane::CustomPhotoAlbum::albumName) return album.assets;
  }
  return {};
}

}  // namespace save_test
