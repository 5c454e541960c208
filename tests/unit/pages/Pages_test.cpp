/*
 * Checks the collection view of wallpapers in its pager and grid modes and its cells: image
 * loading with a progress ring, cell reuse, the looping index, live-photo assembly, gestures,
 * title badges, the secret cover and native-ad slots. PagesTest runs offline with a fake image
 * fetcher whose downloads a test ends, fails or reports progress on, a fresh catalogue as shared
 * manager, and an observer that logs each image-load notification's object to posted_. still and
 * live build records with an image address, live ones also with a video address; pager builds a
 * big, looping view whose delegate is an Owner that records each call. NativeAdCellsTest turns the
 * native-ad switch on for its tests and off again after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../photos/PhotosFixtures.h"
#include "ads/AdmobNativeView.h"
#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/SecretWallpaperView.h"
#include "browsing/WallpapesCollectionView.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/FakeImageFetcher.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/net/FakeTransport.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/Window.h"
#include "support/OfflineServices.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using foundation::Value;
using tesvane::NewLiveWallpapersCollectionViewCell;
using tesvane::NewWallpapersCollectionViewCell;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecordPtr;
using tesvane::WallpapesCollectionView;

// Records each delegate call so tests can check what the collection view told its owner and in
// what order.
struct Owner : tesvane::WallpapperCollectionViewDelegate {
  std::vector<std::string> updated;
  std::vector<std::string> started;
  int taps = 0;
  int refreshes = 0;
  int adCloses = 0;
  void adClose() override { ++adCloses; }
  void tapOnWallpaperScrollView() override { ++taps; }
  void refreshCollectionView() override { ++refreshes; }
  void updateModel(const WallpaperRecordPtr& r) override { updated.push_back(r->objectId()); }
  void updateModelStart(const WallpaperRecordPtr& r) override { started.push_back(r->objectId()); }
};

class PagesTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    home_ = std::make_unique<testing_support::TempHome>();
    foundation::UserDefaults::resetForTesting();
    transport_ = testing_support::goOffline();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    fetcher_ = std::make_shared<imagecache::FakeImageFetcher>();
    imagecache::ImageDownloader::sharedDownloader().setFetcher(fetcher_);
    catalogue_ = std::make_shared<tesvane::DataParseSingleton>();
    tesvane::DataParseSingleton::setSharedManagerForTesting(catalogue_);
    observer_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
        tesvane::kImageLoadNotification, foundation::ObjectFilter::any(),
        foundation::NotificationCenter::Queue::Posting, [this](const foundation::Notification& n) {
          posted_.push_back(n.object.isString() ? n.object.string() : std::string("<none>"));
        });
  }
  void TearDown() override {
    // The observer goes first so notifications posted while tearing down are not recorded.
    observer_.reset();
    // Queued work is drained before the downloader and cache are reset, so none of it runs against
    // a reset cache.
    runUntilIdle();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    imagecache::ImageCache::sharedImageCache().resetForTesting();
    tesvane::DataParseSingleton::setSharedManagerForTesting(nullptr);
    catalogue_.reset();
    testing_support::endOffline();
    foundation::UserDefaults::resetForTesting();
    runUntilIdle();
    home_.reset();
    VirtualClockTest::TearDown();
  }

  static WallpaperRecordPtr still(const std::string& id, Value::Dictionary extra = {}) {
    // Every still gets an image address derived from its id under "ipadRetina_RU", which address()
    // looks up and the fake fetcher is keyed by.
    extra["ipadRetina_RU"] = Value("http://media.test/img/" + id + ".jpg");
    return std::make_shared<WallpaperRecord>("Wallpaper", id, std::nullopt, std::move(extra));
  }
  static WallpaperRecordPtr live(const std::string& id) {
    return std::make_shared<WallpaperRecord>(
        "Wallpaper", id, std::nullopt,
        Value::Dictionary{{"ipadRetina_RU", Value("http://media.test/img/" + id + ".jpg")},
                          {"Video", Value("http://media.test/video/" + id + ".mov")}});
  }
  // Dereferences the result, so it is used only for records built with an image address.
  std::string address(const WallpaperRecordPtr& r) { return *catalogue_->imageUrlFromModel(r); }
  static foundation::Data jpeg(int side) {
    // A solid square JPEG of the given side; the pixel width tells which download reached a cell.
    return *uikit::Image::solid(uikit::Size{double(side), double(side)}, 1, 0.5, 0.3, 0.7)->jpegData(0.9);
  }
  std::shared_ptr<NewWallpapersCollectionViewCell> bigCell() {
    auto cell = std::make_shared<NewWallpapersCollectionViewCell>(uikit::Screen::mainScreen().bounds());
    return cell;
  }
  std::shared_ptr<WallpapesCollectionView> pager(const std::shared_ptr<tesvane::WallpaperRecords>& list) {
    auto view = std::make_shared<WallpapesCollectionView>(uikit::Screen::mainScreen().bounds());
    // Big mode is set before the list is given, so the view starts as a looping pager.
    view->setIsBig(true);
    view->setCollectionViewDelegate(owner_);
    view->updateScroll();
    view->updateArray(list);
    view->layoutIfNeeded();
    return view;
  }

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<net::FakeTransport> transport_;
  std::shared_ptr<imagecache::FakeImageFetcher> fetcher_;
  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
  std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
  foundation::ObserverToken observer_;
  std::vector<std::string> posted_;
};

TEST_F(PagesTest, APageShowsPlaceholderRingImageThenTellsTheScreen) {
  auto cell = bigCell();
  auto record = still("a");
  cell->loadFromModel(record, uikit::IndexPath::forRow(0, 0), 1, true);
  auto placeholder = catalogue_->getLoadScreenImage();
  EXPECT_EQ(cell->image()->image(), placeholder);
  EXPECT_EQ(cell->progress()->alpha(), 1);
  EXPECT_EQ(cell->progress()->value(), 0);
  runUntilIdle();
  // 50 of 100 bytes reads as 0.5 on the ring.
  ASSERT_TRUE(fetcher_->sendProgress(address(record), 50, 100));
  runUntilIdle();
  EXPECT_DOUBLE_EQ(cell->progress()->value(), 0.5);
  // A download of unknown size must not divide by zero.
  ASSERT_TRUE(fetcher_->sendProgress(address(record), 60, 0));
  runUntilIdle();
  EXPECT_TRUE(std::isfinite(cell->progress()->value()));
  // Progress alone posts nothing; the notification comes with the image.
  EXPECT_TRUE(posted_.empty());
  ASSERT_TRUE(fetcher_->finish(address(record), jpeg(8)));
  runUntilIdle();
  ASSERT_NE(cell->image()->image(), placeholder);
  EXPECT_EQ(cell->image()->image()->pixelWidth(), 8);
  EXPECT_EQ(cell->progress()->alpha(), 0);
  EXPECT_EQ(posted_, std::vector<std::string>{"a"});
  ASSERT_TRUE(cell->imagePath());
  // The cell keeps the image cache's file path for its address.
  EXPECT_EQ(*cell->imagePath(), imagecache::ImageCache::sharedImageCache().cachePathForKey(address(record)));
}

TEST_F(PagesTest, ASmallTileNeverShowsTheRingNorTellsTheScreen) {
  auto cell = std::make_shared<NewWallpapersCollectionViewCell>(uikit::Rect(0, 0, 125, 270));
  auto record = still("tile");
  cell->loadFromModel(record, uikit::IndexPath::forRow(0, 0), 1, false);
  runUntilIdle();
  // A small tile never adds the ring, even while downloading.
  EXPECT_FALSE(cell->progress()->superview());
  ASSERT_TRUE(fetcher_->finish(address(record), jpeg(4)));
  runUntilIdle();
  EXPECT_EQ(cell->image()->image()->pixelWidth(), 4);
  EXPECT_TRUE(posted_.empty());
}

TEST_F(PagesTest, AReusedCellNeverShowsThePreviousRecord) {
  catalogue_->setWallpaperTitles(std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{
      std::make_shared<WallpaperRecord>("WallpaperTitles", "t1", std::nullopt,
                                        Value::Dictionary{{"url", Value("http://media.test/t1.png")}}),
      std::make_shared<WallpaperRecord>("WallpaperTitles", "t2", std::nullopt,
                                        Value::Dictionary{{"url", Value("http://media.test/t2.png")}})}));
  auto cell = bigCell();
  auto first = still("first", {{"titles", Value(Value::Array{Value("t1"), Value("missing"), Value("t2")})}});
  // The middle title id has no catalogue title and is skipped, so two badges are made.
  cell->loadFromModel(first, uikit::IndexPath::forRow(0, 0), 3, true);
  ASSERT_TRUE(cell->stackTitles());
  EXPECT_EQ(cell->stackTitles()->subviews().size(), 2u);
  // For example with scaleFactor 1 the step is 54 and the stack 2 × 54 + 34 = 142 high.
  double step = 34 + 20 * tesvane::scaleFactor();
  EXPECT_DOUBLE_EQ(cell->stackTitles()->frame().size.height, 2 * step + 34);
  runUntilIdle();

  // Handed to a record still downloading, then to one without an image address.
  auto second = still("second");
  // Handing the cell another record drops the badges at once.
  cell->loadFromModel(second, uikit::IndexPath::forRow(1, 0), 3, true);
  EXPECT_FALSE(cell->stackTitles());
  auto bare = std::make_shared<WallpaperRecord>(
      "Wallpaper", "bare", std::nullopt, Value::Dictionary{{"Video", Value("http://media.test/v.mov")}});
  cell->loadFromModel(bare, uikit::IndexPath::forRow(2, 0), 3, true);
  runUntilIdle();
  // Both earlier downloads end after the cell moved to a record with no image address: neither
  // image lands, the placeholder stays and nothing is posted.
  fetcher_->finish(address(first), jpeg(3));
  fetcher_->finish(address(second), jpeg(5));
  runUntilIdle();
  EXPECT_EQ(cell->image()->image(), catalogue_->getLoadScreenImage());
  EXPECT_FALSE(cell->stackTitles());
  EXPECT_FALSE(cell->secretOverlay());
  EXPECT_TRUE(cell->websiteImageUrl().empty());
  EXPECT_TRUE(posted_.empty());
}

TEST_F(PagesTest, TheLoopingPagerMapsItemsToRecordsAndLiveRecordsGetLiveCells) {
  auto list = std::make_shared<tesvane::WallpaperRecords>(
      tesvane::WallpaperRecords{still("s0"), live("l1"), still("s2")});
  auto view = pager(list);
  // In big mode the item count is kPhoneLoopItems, not 3; item 19999 maps to 19999 mod 3 = 1, the
  // live record.
  EXPECT_EQ(view->uikit::CollectionView::numberOfItemsInSection(0), WallpapesCollectionView::kPhoneLoopItems);
  EXPECT_EQ(view->getFullIdxWithIdx(19999), 1);
  EXPECT_EQ((*view->array())[static_cast<std::size_t>(view->getFullIdxWithIdx(19999))]->objectId(), "l1");

  // Row 7 gives 7 mod 3 = 1, a live record, so the visible cell is a live cell.
  view->scrollToItemAtIndexPath(uikit::IndexPath::forRow(7, 0), uikit::CollectionViewScrollPosition::left,
                                false);
  view->layoutIfNeeded();
  ASSERT_TRUE(view->returnVisibleRecord());
  EXPECT_EQ(view->returnVisibleRecord()->objectId(), "l1");
  EXPECT_TRUE(std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(view->returnVisibleCell()));
  view->scrollToItemAtIndexPath(uikit::IndexPath::forRow(19999, 0), uikit::CollectionViewScrollPosition::left,
                                false);
  view->layoutIfNeeded();
  ASSERT_TRUE(view->returnVisibleRecord());
  EXPECT_EQ(view->returnVisibleRecord()->objectId(), "l1");
  // Row 8 gives 2, a still, so the cell is a plain one and the owner is told "s2".
  view->scrollToItemAtIndexPath(uikit::IndexPath::forRow(8, 0), uikit::CollectionViewScrollPosition::left,
                                false);
  view->layoutIfNeeded();
  EXPECT_EQ(view->returnVisibleRecord()->objectId(), "s2");
  EXPECT_FALSE(std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(view->returnVisibleCell()));
  // Paging tells the owner which record is now on screen.
  ASSERT_FALSE(owner_->updated.empty());
  EXPECT_EQ(owner_->updated.back(), "s2");

  // Out of big mode the count is the list's length.
  view->setIsBig(false);
  view->reloadData();
  view->layoutIfNeeded();
  EXPECT_EQ(view->uikit::CollectionView::numberOfItemsInSection(0), 3);
  view->updateArray(nullptr);
  EXPECT_FALSE(view->array());
}

TEST_F(PagesTest, AnOwnersPrefetchSwitchOffOutlivesTheFirstSecond) {
  for (bool ownerOff : {false, true}) {
    auto view = pager(std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{still("p")}));
    // Prefetching starts off; about a second later the view turns it back on unless the owner
    // switched it off meanwhile.
    EXPECT_FALSE(view->isPrefetchingEnabled());
    if (ownerOff) view->setPrefetchingEnabled(false);
    runFor(1.1);
    EXPECT_EQ(view->isPrefetchingEnabled(), !ownerOff) << ownerOff;
  }
}

TEST_F(PagesTest, ALivePageGetsItsLivePhotoOnlyForTheRecordItShows) {
  catalogue_->init();
  runUntilIdle();
  // posted_ is cleared so only the cell's notifications count.
  posted_.clear();
  auto documents = foundation::FileManager::defaultManager().documentsDirectory();
  std::filesystem::create_directories(documents);
  // Videos are placed in Documents under each record's id, so the cells find them without a
  // download.
  photos_testing::writeBytes(documents + "/l1.mov", photos_testing::movieBytes());
  photos_testing::writeBytes(documents + "/l2.mov", photos_testing::movieBytes());
  auto cell = std::make_shared<NewLiveWallpapersCollectionViewCell>(uikit::Screen::mainScreen().bounds());
  auto first = live("l1");
  auto second = live("l2");
  // Handed to another record within half a second: the first record's video is never used.
  cell->loadFromModel(first, uikit::IndexPath::forRow(0, 0), 2, true);
  runFor(0.2);
  cell->loadFromModel(second, uikit::IndexPath::forRow(1, 0), 2, true);
  runUntilIdle();
  ASSERT_TRUE(fetcher_->finish(address(second), jpeg(6)));
  runUntilIdle();
  // Neither the still alone nor the time so far makes the Live Photo; 0.6 s more does.
  EXPECT_FALSE(cell->photoView()->livePhoto());
  runFor(0.6);
  ASSERT_TRUE(cell->videoPath());
  EXPECT_EQ(*cell->videoPath(), documents + "/l2.mov");
  ASSERT_TRUE(cell->photoView()->livePhoto());
  EXPECT_FALSE(cell->isError());
  // Two notifications, both for the second record; none for the first.
  EXPECT_EQ(posted_, (std::vector<std::string>{"l2", "l2"}));

  // Reuse stops and clears the Live Photo before the next record shows.
  cell->loadFromModel(first, uikit::IndexPath::forRow(0, 0), 2, true);
  EXPECT_FALSE(cell->photoView()->livePhoto());
  EXPECT_FALSE(cell->videoPath());
  EXPECT_FALSE(cell->photoView()->isPlaying());
}

// The video of a live page cut off part-way: when the page comes back on screen it is asked for again, and
// continues from where it stopped.
TEST_F(PagesTest, AVideoCutOffIsFetchedAgainWhenItsPageComesBack) {
  catalogue_->init();
  runUntilIdle();
  const auto movie = photos_testing::movieBytes();
  // The first answer is cut after half the bytes and the second is whole; the ETag and range
  // support let the second request resume.
  net::FakeTransport::Answer whole =
      net::FakeTransport::Answer::reply(std::string(movie.begin(), movie.end()));
  whole.acceptsRanges = true;
  whole.headers.emplace_back("ETag", "\"m1\"");
  auto cut = whole;
  cut.cutAfter = movie.size() / 2;
  transport_->script("/video/l0.mov", {cut, whole});
  auto view = pager(std::make_shared<tesvane::WallpaperRecords>(
      tesvane::WallpaperRecords{live("l0"), still("s1"), still("s2")}));
  // Each show waits 2 s for downloads and the Live Photo to settle.
  auto show = [&](long row) {
    view->scrollToItemAtIndexPath(uikit::IndexPath::forRow(row, 0), uikit::CollectionViewScrollPosition::left,
                                  false);
    view->layoutIfNeeded();
    runFor(2);
  };
  // Row 6 gives 6 mod 3 = 0, the live record; row 7 moves to a still and back.
  show(6);
  ASSERT_EQ(view->returnVisibleRecord()->objectId(), "l0");
  auto first = std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(view->returnVisibleCell());
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->videoPath()) << "cut off";
  show(7);
  show(6);
  auto again = std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(view->returnVisibleCell());
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->videoPath());
  std::vector<std::string> ranges;
  for (const auto& request : transport_->log()) {
    if (request.url.find("/video/l0.mov") != std::string::npos) ranges.push_back(request.header("Range"));
  }
  // The first request asks for everything; the retry asks from the half-way byte on.
  EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=" + std::to_string(movie.size() / 2) + "-"}));
}

// A live page whose video is already on disk, loaded again and again (every link reloads the list) while its
// still is on its way: the Live Photo waits for the still instead of reading, at every load, a cache file
// that is not there yet; once the still is in, the Live Photo is made.
TEST_F(PagesTest, ALivePageWaitsForItsStillBeforeMakingTheLivePhoto) {
  catalogue_->init();
  runUntilIdle();
  auto documents = foundation::FileManager::defaultManager().documentsDirectory();
  std::filesystem::create_directories(documents);
  photos_testing::writeBytes(documents + "/l0.mov", photos_testing::movieBytes());
  auto record = live("l0");
  auto view = pager(std::make_shared<tesvane::WallpaperRecords>(
      tesvane::WallpaperRecords{record, still("s1"), still("s2")}));
  view->scrollToItemAtIndexPath(uikit::IndexPath::forRow(6, 0), uikit::CollectionViewScrollPosition::left,
                                false);
  view->layoutIfNeeded();
  // Captures the console to prove no failed cache read or failed assembly is logged while the
  // still is missing.
  foundation::ConsoleCapture console;
  for (int reload = 0; reload < 5; ++reload) {
    view->reloadData();
    view->layoutIfNeeded();
    runFor(0.6);
  }
  auto cell = std::dynamic_pointer_cast<NewLiveWallpapersCollectionViewCell>(view->returnVisibleCell());
  ASSERT_TRUE(cell);
  ASSERT_TRUE(cell->videoPath());
  EXPECT_FALSE(cell->photoView()->livePhoto());
  EXPECT_FALSE(console.contains("cannot read"));
  EXPECT_FALSE(console.contains("not assembled"));

  // Once the still arrives the Live Photo is made for the same record within a second.
  ASSERT_TRUE(fetcher_->finish(address(record), jpeg(6)));
  runFor(1);
  EXPECT_EQ(cell->modelObject(), record);
  EXPECT_TRUE(cell->photoView()->livePhoto());
  EXPECT_FALSE(cell->isError());
  EXPECT_FALSE(console.contains("cannot read"));
}

// The page on screen handed the same wallpaper again and again (every link reloads the list) while its still
// downloads: the download goes on instead of being cancelled and started over each time, so it can end.
TEST_F(PagesTest, APageGivenTheSameWallpaperAgainKeepsItsStillDownloading) {
  auto cell = bigCell();
  auto record = still("a");
  cell->loadFromModel(record, uikit::IndexPath::forRow(0, 0), 1, true);
  runUntilIdle();
  // A download is running before the reloads start.
  ASSERT_TRUE(fetcher_->isRunning(address(record)));
  for (int reload = 0; reload < 3; ++reload) {
    cell->loadFromModel(record, uikit::IndexPath::forRow(0, 0), 1, true);
    runUntilIdle();
  }
  // Three hand-outs of the same record start nothing new and cancel nothing.
  EXPECT_EQ(fetcher_->started().size(), 1u);
  EXPECT_TRUE(fetcher_->cancelled().empty());
  ASSERT_TRUE(fetcher_->finish(address(record), jpeg(8)));
  runUntilIdle();
  ASSERT_TRUE(cell->image()->image());
  EXPECT_EQ(cell->image()->image()->pixelWidth(), 8);
  EXPECT_EQ(posted_, std::vector<std::string>{"a"});

  // Once it is in, another hand-out loads it again (from the disk this time), and another wallpaper still
  // cancels what runs.
  cell->loadFromModel(record, uikit::IndexPath::forRow(0, 0), 1, true);
  runUntilIdle();
  // The disk load posts a second notification for "a".
  EXPECT_EQ(posted_, (std::vector<std::string>{"a", "a"}));
  auto other = still("b");
  cell->loadFromModel(other, uikit::IndexPath::forRow(1, 0), 2, true);
  runUntilIdle();
  // Going back to the first record cancels only the download of "b".
  cell->loadFromModel(record, uikit::IndexPath::forRow(0, 0), 2, true);
  runUntilIdle();
  EXPECT_EQ(fetcher_->cancelled(), std::vector<std::string>{address(other)});
}

// A still that cannot be had still ends the wait: the Live Photo fails as before and says so.
TEST_F(PagesTest, ALivePageWhoseStillFailsReportsTheLivePhotoAsNotMade) {
  catalogue_->init();
  runUntilIdle();
  auto documents = foundation::FileManager::defaultManager().documentsDirectory();
  std::filesystem::create_directories(documents);
  photos_testing::writeBytes(documents + "/l0.mov", photos_testing::movieBytes());
  auto cell = std::make_shared<NewLiveWallpapersCollectionViewCell>(uikit::Screen::mainScreen().bounds());
  auto record = live("l0");
  cell->loadFromModel(record, uikit::IndexPath::forRow(0, 0), 1, true);
  runFor(0.6);
  foundation::ConsoleCapture console;
  // The still fails after the video is already on disk; the cell still ends its wait.
  ASSERT_TRUE(fetcher_->fail(address(record), foundation::Error{"test", -1, "gone"}));
  runFor(1);
  EXPECT_TRUE(cell->isError());
  EXPECT_TRUE(console.contains("not assembled"));
}

TEST_F(PagesTest, EachLiveWallpaperIsReportedShownOnceInARow) {
  auto list = std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{live("l0"), live("l1")});
  auto view = pager(list);
  auto visible = view->returnVisibleCell();
  ASSERT_TRUE(visible);
  auto other = std::make_shared<NewLiveWallpapersCollectionViewCell>(uikit::Screen::mainScreen().bounds());
  other->loadFromModel((*list)[1], uikit::IndexPath::forRow(1, 0), 2, true);
  runUntilIdle();
  // Every running download is ended so both cells hold image paths.
  for (const auto& url : fetcher_->running()) fetcher_->finish(url, jpeg(4));
  runUntilIdle();
  ASSERT_TRUE(visible->imagePath());
  ASSERT_TRUE(other->imagePath());

  // Without a video and not in error, a cell off screen counts as "loading" and is reported too.
  struct Step {
    std::shared_ptr<NewWallpapersCollectionViewCell> cell;
    std::string expected;
  };
  for (const auto& step :
       std::vector<Step>{{visible, "l0"}, {visible, "l0"}, {other, "l1"}, {visible, "l0"}}) {
    // After each call the last shown id is l0, l0, l1, l0: repeats in a row leave it as it is, and
    // a change of record updates it.
    view->successPlayLiveWallpaperWithCell(step.cell);
    EXPECT_EQ(view->lastShowedObjectId(), step.expected);
  }
  // A still cell is never reported.
  auto stillCell = bigCell();
  stillCell->loadFromModel(still("s"), uikit::IndexPath::forRow(0, 0), 1, true);
  // A still cell leaves the last shown id unchanged.
  view->successPlayLiveWallpaperWithCell(stillCell);
  EXPECT_EQ(view->lastShowedObjectId(), "l0");
}

// A short tap on a full-screen page tells the owner; a held touch, a tap on a grid tile and a force press do
// not (the press only leaves a console line); a pull ends at once and asks the owner to refresh.
TEST_F(PagesTest, PageGesturesAndThePull) {
  auto profile = uikit::DeviceProfile{};
  // Force touch is enabled on the device so a hard press is recognised as one.
  profile.forceTouch = true;
  uikit::Device::currentDevice().applyProfile(profile);
  auto window = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
  window->makeKeyAndVisible();
  auto& touches = uikit::TouchDispatcher::shared();
  auto list =
      std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{still("g0"), still("g1")});
  struct Case {
    const char* name;
    bool big;
    double hold;
    double force;
    int taps;
    bool logged;
  };
  // Each case lists the mode, how long the touch lasts, its force, the taps the owner should count
  // and whether the press is logged.
  for (const auto& c :
       {Case{"quick tap", true, 0.1, 0, 1, false}, Case{"held touch", true, 0.3, 0, 0, false},
        Case{"grid tap", false, 0.1, 0, 0, false}, Case{"force press", true, 0.1, 1, 0, true}}) {
    auto view = std::make_shared<WallpapesCollectionView>(uikit::Screen::mainScreen().bounds());
    view->setIsBig(c.big);
    view->setCollectionViewDelegate(owner_);
    view->updateScroll();
    view->updateArray(list);
    // Gestures are added twice; a quick tap still counts once.
    view->addGesturesRecognaizers();
    view->addGesturesRecognaizers();
    window->addSubview(view);
    view->layoutIfNeeded();
    owner_->taps = 0;
    foundation::ConsoleCapture console;
    uikit::Point at{100, 100};
    ASSERT_TRUE(touches.touchDown(at)) << c.name;
    if (c.force > 0) touches.touchMove(at, c.force * uikit::TouchDispatcher::maximumPossibleForce());
    runFor(c.hold);
    touches.touchUp(at);
    // Half a second lets pending recognisers finish before the count is read.
    runFor(0.5);
    EXPECT_EQ(owner_->taps, c.taps) << c.name;
    EXPECT_EQ(console.contains("Force touch triggered"), c.logged) << c.name;
    view->removeFromSuperview();
  }

  auto view = pager(list);
  ASSERT_TRUE(view->refreshControlView()->superview());
  // The pull ends refreshing at once and asks the owner to refresh once.
  view->refreshControlView()->pull();
  EXPECT_FALSE(view->refreshControlView()->isRefreshing());
  EXPECT_EQ(owner_->refreshes, 1);
  // This test changed the application and device directly, so it puts them back itself.
  uikit::Application::sharedApplication().resetForTesting();
  uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
}

// A page handed another record drops its old badges, and their pictures are no longer asked for: requests
// of badges no page shows would otherwise pile up behind every new page's image.
TEST_F(PagesTest, OldBadgesAreFreedAndTheirRequestsCancelled) {
  catalogue_->setWallpaperTitles(std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{
      std::make_shared<WallpaperRecord>("WallpaperTitles", "t1", std::nullopt,
                                        Value::Dictionary{{"url", Value("http://media.test/t1.png")}})}));
  auto cell = bigCell();
  cell->loadFromModel(still("first", {{"titles", Value(Value::Array{Value("t1")})}}),
                      uikit::IndexPath::forRow(0, 0), 2, true);
  // Weak pointers show the stack and its badge are released, not only removed.
  std::weak_ptr<tesvane::TitlesStack> stack = cell->stackTitles();
  std::weak_ptr<uikit::View> badge = cell->stackTitles()->subviews().front();
  runUntilIdle();
  ASSERT_TRUE(fetcher_->isRunning("http://media.test/t1.png"));
  cell->loadFromModel(still("second"), uikit::IndexPath::forRow(1, 0), 2, true);
  runUntilIdle();
  EXPECT_TRUE(stack.expired());
  EXPECT_TRUE(badge.expired());
  // The badge's picture is no longer being fetched once the cell shows another record.
  EXPECT_FALSE(fetcher_->isRunning("http://media.test/t1.png"));
}

TEST_F(PagesTest, NativeAdSlotsFollowTheStep) {
  auto view = pager(std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{still("x")}));
  view->setAdsStepInCell(4);
  std::vector<long> slots;
  for (long i = 0; i <= 25; ++i)
    if (view->targetCellForAdWithIdx(i)) slots.push_back(i);
  // With a step of 4 these are the indexes from 0 to 25 taken for ads.
  EXPECT_EQ(slots, (std::vector<long>{4, 9, 14, 19, 20, 25}));
}

// The cover of the secret wallpaper: full in a page; in a grid tile the picture and the button only, inside
// the tile (on an iPad both tile-sized).
TEST_F(PagesTest, TheSecretCoverOfAGridTileKeepsOnlyThePictureAndTheButton) {
  for (bool pad : {false, true}) {
    uikit::DeviceProfile profile;
    if (pad) {
      profile.model = "iPad";
      profile.idiom = uikit::UserInterfaceIdiom::pad;
      profile.screenSize = {768, 1024};
    }
    uikit::Device::currentDevice().applyProfile(profile);
    tesvane::DeviceGlobals::resetSharedForTesting();
    // The record is marked secret and also set as the catalogue's last secret wallpaper.
    auto secret = still(pad ? "padSecret" : "phoneSecret", {{"isSecretWallpaper", Value(true)}});
    catalogue_->setLastSecretWallpaperForTesting(secret);

    auto page = bigCell();
    page->loadFromModel(secret, uikit::IndexPath::forRow(0, 0), 1, true);
    auto full = std::dynamic_pointer_cast<tesvane::SecretWallpaperView>(page->secretOverlay());
    ASSERT_TRUE(full) << pad;
    EXPECT_TRUE(full->topLabel() && full->topLabel()->superview()) << pad;
    EXPECT_TRUE(full->bottomLAbel() && full->bottomLAbel()->superview()) << pad;

    // Tile sizes: 125 by 270 on a phone, 192 by 256 on a pad.
    const uikit::Rect tileFrame(0, 0, pad ? 192 : 125, pad ? 256 : 270);
    auto tile = std::make_shared<NewWallpapersCollectionViewCell>(tileFrame);
    tile->loadFromModel(secret, uikit::IndexPath::forRow(0, 0), 1, false);
    tile->layoutIfNeeded();
    auto cover = std::dynamic_pointer_cast<tesvane::SecretWallpaperView>(tile->secretOverlay());
    ASSERT_TRUE(cover) << pad;
    EXPECT_FALSE(cover->topLabel() && cover->topLabel()->superview()) << pad;
    EXPECT_FALSE(cover->bottomLAbel() && cover->bottomLAbel()->superview()) << pad;
    auto play = cover->button()->frame();
    // The button lies within the cover's width.
    EXPECT_GE(play.origin.x, 0) << pad;
    EXPECT_LE(play.origin.x + play.size.width, cover->bounds().size.width) << pad;
    if (pad) {
      // On a pad the button is 50 square and the picture 100 square.
      EXPECT_DOUBLE_EQ(play.size.width, 50);
      EXPECT_DOUBLE_EQ(play.size.height, 50);
      EXPECT_DOUBLE_EQ(cover->image()->frame().size.width, 100);
      EXPECT_DOUBLE_EQ(cover->image()->frame().size.height, 100);
    }
  }
  // The device is put back since this test applied profiles directly.
  uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
  tesvane::DeviceGlobals::resetSharedForTesting();
}

TEST_F(PagesTest, ThePagesRingFadesAndShrinksAwayInTransitions) {
  auto cell = bigCell();
  cell->loadFromModel(still("ring"), uikit::IndexPath::forRow(0, 0), 1, true);
  const std::vector<uikit::TransitionModifier> away{uikit::TransitionModifier::fade(),
                                                    uikit::TransitionModifier::scale(0)};
  // The ring and each of its parts leave a transition by fading and scaling to zero.
  EXPECT_EQ(cell->progress()->transitionOptions().modifiers, away);
  for (const auto& part : cell->progress()->subviews()) EXPECT_EQ(part->transitionOptions().modifiers, away);
}

// The native-ad switch is off in the app; turned on, the list holds ad cells at the step's slots.
class NativeAdCellsTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // Forced on for each test here; TearDown turns it off so other tests see it as it is in the
    // app.
    WallpapesCollectionView::setKaltoNoProNoBigForTesting(true);
  }
  void TearDown() override {
    WallpapesCollectionView::setKaltoNoProNoBigForTesting(false);
    PagesTest::TearDown();
  }
  static std::shared_ptr<tesvane::WallpaperRecords> stills(int count) {
    auto list = std::make_shared<tesvane::WallpaperRecords>();
    for (int i = 0; i < count; ++i) list->push_back(still("n" + std::to_string(i)));
    return list;
  }
  std::shared_ptr<WallpapesCollectionView> grid(const std::shared_ptr<tesvane::WallpaperRecords>& list) {
    auto view = std::make_shared<WallpapesCollectionView>(uikit::Screen::mainScreen().bounds());
    view->setCollectionViewDelegate(owner_);
    view->updateScroll();
    view->setAdsStepInCell(4);
    view->updateArray(list);
    view->layoutIfNeeded();
    return view;
  }
};

TEST_F(NativeAdCellsTest, TheSwitchIsOffInTheAppAndAListStartsAsAGrid) {
  // Off here to check the app's state: with the switch off, item 9 of 3 records maps to 9 mod 3 =
  // 0.
  WallpapesCollectionView::setKaltoNoProNoBigForTesting(false);
  EXPECT_FALSE(WallpapesCollectionView::kaltoNoProNoBig());
  // A view made with no frame starts out of big mode.
  WallpapesCollectionView fresh;
  EXPECT_FALSE(fresh.isBig());
  auto view = grid(stills(3));
  EXPECT_EQ(view->contentInsetAdjustmentBehavior(), uikit::ContentInsetAdjustmentBehavior::never);
  EXPECT_EQ(view->getFullIdxWithIdx(9), 0) << "plain modulo with the switch off";
}

TEST_F(NativeAdCellsTest, IndexMappingsSkipTheAdSlots) {
  auto view = grid(stills(40));
  const struct {
    long idx, full, withAds;
  } cases[] = {{0, 0, -1}, {4, 4, 4}, {5, 4, 5}, {9, 8, 11}, {10, 8, 12}, {44, 4, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(view->getFullIdxWithIdx(c.idx), c.full) << c.idx;
    EXPECT_EQ(view->getIDXWAWithIdx(c.idx), c.withAds) << c.idx;
  }
}

TEST_F(NativeAdCellsTest, AnAdSlotHoldsOneCardAScreenWideOnceAnAdHasLoaded) {
  auto view = grid(stills(12));
  auto& layout = *view->collectionViewLayout();
  const auto slot = uikit::IndexPath::forRow(4, 0);
  // With no ad loaded the slot has zero size; a normal item next to it does not.
  EXPECT_EQ(view->sizeForItemAtIndexPath(*view, layout, slot), (uikit::Size{0, 0})) << "no ad yet";
  EXPECT_NE(view->sizeForItemAtIndexPath(*view, layout, uikit::IndexPath::forRow(3, 0)), (uikit::Size{0, 0}));
  catalogue_->setLastNativeAppInstallAd(std::make_shared<admob::NativeAd>());
  const double width = uikit::Screen::mainScreen().bounds().size.width;
  // Once an ad is loaded the slot is a screen-wide card 400 high.
  EXPECT_EQ(view->sizeForItemAtIndexPath(*view, layout, slot), (uikit::Size{width, 400}));

  auto cell =
      std::dynamic_pointer_cast<tesvane::AdCollectionViewCell>(view->cellForItemAtIndexPath(*view, slot));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(cell->admob());
  EXPECT_EQ(cell->admob()->tag(), WallpapesCollectionView::kNativeAdTag);
  EXPECT_TRUE(cell->admob()->needResize());
  EXPECT_EQ(cell->admob()->frame(), (uikit::Rect{0, 0, tesvane::screenWidth(), 400}));
  // The card is put back to full width and 400 high on every layout pass.
  cell->admob()->setFrame({0, 0, 10, 10});
  cell->layoutSubviews();
  EXPECT_EQ(cell->admob()->frame(), (uikit::Rect{0, 0, tesvane::screenWidth(), 400})) << "each layout pass";
  auto card = cell->admob();
  // Configuring again keeps the same card instead of adding another.
  cell->configure();
  EXPECT_EQ(cell->admob(), card) << "one card a cell";

  // A selected item is told by its list index.
  std::vector<long> selected;
  view->setCompletion([&](const uikit::IndexPath& path) { selected.push_back(path.row); });
  // Item 6 is reported as list index 5, because the ad slot at 4 is not a record.
  view->didSelectItemAtIndexPath(*view, uikit::IndexPath::forRow(6, 0));
  EXPECT_EQ(selected, std::vector<long>{5});
}

TEST_F(NativeAdCellsTest, TheFirstLoadedAdBringsThePagerBackToItsPageOnce) {
  auto list = stills(10);
  auto view = pager(list);
  view->setAdsStepInCell(4);
  view->scrollToItemAtIndexPath(uikit::IndexPath::forRow(6, 0), uikit::CollectionViewScrollPosition::left,
                                false);
  view->layoutIfNeeded();
  auto& center = foundation::NotificationCenter::defaultCenter();
  // Before any native ad has loaded, the notification is ignored.
  center.postNotificationName(tesvane::kImageLoadNotification, Value("n6"));
  runUntilIdle();
  EXPECT_FALSE(view->hideFirstNativeAdLoad()) << "no native ad loaded yet";

  catalogue_->setLastNativeAppInstallAd(std::make_shared<admob::NativeAd>());
  center.postNotificationName(tesvane::kImageLoadNotification, Value("other"));
  runUntilIdle();
  EXPECT_FALSE(view->hideFirstNativeAdLoad()) << "not the page on screen";
  // A notification with no object is ignored.
  center.postNotificationName(tesvane::kImageLoadNotification);
  runUntilIdle();
  EXPECT_FALSE(view->hideFirstNativeAdLoad()) << "no object";
  center.postNotificationName(tesvane::kImageLoadNotification, Value("n6"));
  runUntilIdle();
  EXPECT_TRUE(view->hideFirstNativeAdLoad());
  EXPECT_EQ(view->returnVisibleRecord()->objectId(), "n6");
  // Ad-step pages are two screens wide now: page 6 starts past the wide page 3.
  const double width = view->frame().size.width;
  EXPECT_DOUBLE_EQ(view->contentOffset().x, 7 * width);

  // The view is moved to the start, and a later notification must not bring it back.
  view->setContentOffset({0, 0}, false);
  view->layoutIfNeeded();
  center.postNotificationName(tesvane::kImageLoadNotification, Value("n0"));
  runUntilIdle();
  EXPECT_DOUBLE_EQ(view->contentOffset().x, 0) << "once only: the observer is gone";
}

TEST_F(NativeAdCellsTest, ClosingAnAdRemovesItsCardAndTellsTheOwner) {
  auto view = pager(stills(6));
  auto cell = view->returnVisibleCell();
  ASSERT_TRUE(cell);
  auto card = std::make_shared<uikit::View>();
  // The tag marks the card that closing the ad takes out of the visible cell.
  card->setTag(WallpapesCollectionView::kNativeAdTag);
  cell->addSubview(card);
  view->adClosePress();
  EXPECT_FALSE(card->superview());
  EXPECT_EQ(owner_->adCloses, 1);
}

}  // namespace
