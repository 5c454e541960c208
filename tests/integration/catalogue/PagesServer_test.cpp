#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CatalogueServer.h"
#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/WallpapesCollectionView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"

namespace testing_support {
namespace {

using tesvane::NewLiveWallpapersCollectionViewCell;
using tesvane::NewWallpapersCollectionViewCell;
using tesvane::WallpaperRecordPtr;
using tesvane::WallpapesCollectionView;

struct Owner : tesvane::WallpapperCollectionViewDelegate {
  std::vector<std::string> updated;
  int taps = 0;
  void updateModel(const WallpaperRecordPtr& r) override { updated.push_back(r->objectId()); }
  void tapOnWallpaperScrollView() override { ++taps; }
};

// What a page showed at the moment it announced its image.
struct Announced {
  std::string id;
  bool imageShown = false;
  double ringAlpha = 0;
  double ringValue = 0;
};

// The full-screen pager over records of the demo catalogue, its images and videos from the local server's
// media, in a key window that takes touches.
class PagesServerTest : public CatalogueServerTest {
 protected:
  void SetUp() override {
    CatalogueServerTest::SetUp();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    window_ = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
    window_->makeKeyAndVisible();
    observer_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
        tesvane::kImageLoadNotification, foundation::ObjectFilter::any(),
        foundation::NotificationCenter::Queue::Posting, [this](const foundation::Notification& n) {
          announce(n.object.isString() ? n.object.string() : "");
        });
  }
  void TearDown() override {
    observer_.reset();
    view_.reset();
    window_.reset();
    uikit::TouchDispatcher::shared().reset();
    uikit::Application::sharedApplication().resetForTesting();
    CatalogueServerTest::TearDown();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
  }

  WallpaperRecordPtr record(const std::string& id) {
    for (const auto& r : *catalogue_->allWallpapers())
      if (r->objectId() == id) return r;
    return nullptr;
  }
  std::string address(const WallpaperRecordPtr& r) { return catalogue_->imageUrlFromModel(r).value_or(""); }

  std::shared_ptr<NewWallpapersCollectionViewCell> cellShowing(const std::string& id) {
    for (const auto& c : view_->visibleCells()) {
      auto cell = std::dynamic_pointer_cast<NewWallpapersCollectionViewCell>(c);
      if (cell && cell->modelObject() && cell->modelObject()->objectId() == id) return cell;
    }
    return nullptr;
  }
  // A page announces itself on screen or prefetched beside it.
  void announce(const std::string& id) {
    Announced a{id};
    for (const auto& sub : view_ ? view_->subviews() : std::vector<std::shared_ptr<uikit::View>>{}) {
      auto cell = std::dynamic_pointer_cast<NewWallpapersCollectionViewCell>(sub);
      if (!cell || !cell->modelObject() || cell->modelObject()->objectId() != id) continue;
      a.imageShown = cell->image()->image() && cell->image()->image() != catalogue_->getLoadScreenImage();
      if (a.imageShown) shownBy_[cell->image()->image().get()] = id;
      a.ringAlpha = cell->progress()->alpha();
      a.ringValue = cell->progress()->value();
    }
    announced_.push_back(a);
  }
  bool announcedTimes(const std::string& id, std::size_t times) {
    std::size_t n = 0;
    for (const auto& a : announced_) n += a.id == id;
    return n >= times;
  }

  // Every page on screen shows its own record's picture or the placeholder, never another record's.
  void expectNoStalePicture() {
    for (const auto& c : view_->visibleCells()) {
      auto cell = std::static_pointer_cast<NewWallpapersCollectionViewCell>(c);
      auto path = view_->indexPathForCell(c);
      ASSERT_TRUE(path);
      const auto& shown = (*view_->array())[std::size_t(path->row) % view_->array()->size()];
      ASSERT_EQ(cell->modelObject(), shown);
      EXPECT_EQ(cell->image()->stringId(), address(shown));
      auto image = cell->image()->image();
      if (image == catalogue_->getLoadScreenImage()) continue;
      auto owner = shownBy_.find(image.get());
      ASSERT_NE(owner, shownBy_.end()) << shown->objectId();
      EXPECT_EQ(owner->second, shown->objectId());
    }
  }
  void swipeLeft() {
    ASSERT_TRUE(uikit::TouchDispatcher::shared().swipe(view_, uikit::SwipeDirection::left));
    ASSERT_TRUE(waitUntil([&] {
      return !uikit::TouchDispatcher::shared().isTouching() && !view_->isDragging() &&
             !view_->isDecelerating();
    }));
  }

  // A swipe on to the page of `record`: the owner is told of it and it is on screen.
  std::shared_ptr<NewWallpapersCollectionViewCell> swipeTo(const WallpaperRecordPtr& record) {
    swipeLeft();
    if (owner_->updated.empty() || owner_->updated.back() != record->objectId()) {
      ADD_FAILURE() << "the owner was not told of " << record->objectId();
      return nullptr;
    }
    return cellShowing(record->objectId());
  }

  std::shared_ptr<uikit::Window> window_;
  std::shared_ptr<WallpapesCollectionView> view_;
  std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
  foundation::ObserverToken observer_;
  std::vector<Announced> announced_;
  // Each picture a page showed, by the record it was announced for.
  std::map<const uikit::Image*, std::string> shownBy_;
};

TEST_F(PagesServerTest, ThreeRecordsPageByFingerWithTheirImagesBadgesLivePhotoAndOverlay) {
  createCatalogue();
  sync();
  auto titled = record("Wp00000009");
  auto live = record("Wp00000006");
  auto secret = catalogue_->lastSecretWallpaper();
  ASSERT_TRUE(titled && live && secret);
  ASSERT_EQ(secret->objectId(), "Wp00000003");
  ASSERT_TRUE(secret->isLastSecretUnviewedWallpaper());
  auto list = std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{titled, live, secret});

  view_ = std::make_shared<WallpapesCollectionView>(uikit::Screen::mainScreen().bounds());
  view_->setIsBig(true);
  view_->setCollectionViewDelegate(owner_);
  view_->updateScroll();
  view_->addGesturesRecognaizers();
  window_->addSubview(view_);
  view_->updateArray(list);
  view_->layoutIfNeeded();

  // The first page: the placeholder under a ring at 0, then the ring moves, then the image shows and the
  // page says so.
  auto first = cellShowing(titled->objectId());
  ASSERT_TRUE(first);
  EXPECT_EQ(first->image()->image(), catalogue_->getLoadScreenImage());
  EXPECT_EQ(first->progress()->alpha(), 1);
  EXPECT_EQ(first->progress()->value(), 0);
  ASSERT_TRUE(waitUntil([&] { return announcedTimes(titled->objectId(), 1); }));
  const auto& shown = announced_.front();
  EXPECT_EQ(shown.id, titled->objectId());
  EXPECT_TRUE(shown.imageShown);
  EXPECT_EQ(shown.ringAlpha, 1);
  EXPECT_GT(shown.ringValue, 0);
  EXPECT_EQ(first->progress()->alpha(), 0);
  ASSERT_TRUE(first->stackTitles());
  EXPECT_EQ(first->stackTitles()->subviews().size(), 2u);
  EXPECT_FALSE(first->secretOverlay());
  uikit::TouchDispatcher::shared().tap(view_);
  runFor(0.5);
  EXPECT_EQ(owner_->taps, 1);

  // A swipe brings the live page; its video comes from the server and it gets its Live Photo.
  auto livePage = std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(swipeTo(live));
  ASSERT_TRUE(livePage);
  ASSERT_TRUE(waitUntil([&] { return livePage->photoView()->livePhoto() != nullptr; }));
  EXPECT_TRUE(livePage->videoPath());
  EXPECT_FALSE(livePage->isError());
  EXPECT_TRUE(announcedTimes(live->objectId(), 2));
  expectNoStalePicture();

  // The unviewed secret wallpaper wears its overlay and takes no tap.
  auto secretPage = swipeTo(secret);
  ASSERT_TRUE(secretPage);
  EXPECT_TRUE(secretPage->secretOverlay());
  EXPECT_FALSE(secretPage->stackTitles());
  uikit::TouchDispatcher::shared().tap(view_);
  runFor(0.5);
  EXPECT_EQ(owner_->taps, 1);
  ASSERT_TRUE(waitUntil([&] { return announcedTimes(secret->objectId(), 1); }));
  expectNoStalePicture();

  // Past the end the list starts again, on reused cells that never show a stale picture.
  auto again = swipeTo(titled);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->secretOverlay());
  ASSERT_TRUE(waitUntil([&] { return again->image()->image() != catalogue_->getLoadScreenImage(); }));
  expectNoStalePicture();
  EXPECT_LE(view_->cellsCreated(), 4u);

  // The last item of the loop is the list's second record.
  view_->scrollToItemAtIndexPath(uikit::IndexPath::forRow(19999, 0),
                                 uikit::CollectionViewScrollPosition::left, false);
  view_->layoutIfNeeded();
  ASSERT_TRUE(view_->returnVisibleRecord());
  EXPECT_EQ(view_->returnVisibleRecord()->objectId(), live->objectId());
  EXPECT_EQ(owner_->updated.back(), live->objectId());
  ASSERT_TRUE(waitUntil([&] { return announcedTimes(live->objectId(), 3); }));
  expectNoStalePicture();
}

}  // namespace
}  // namespace testing_support
