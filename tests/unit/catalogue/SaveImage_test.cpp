/*
 * Tests the catalogue's image scaling, and its saving of images to the PhotoLibrary test double as
 * favourites. The fixture resets the library and installs one wallpaper record "a", whose only
 * address is the ipadRetina_RU entry. loadAndSaveWatchImage turns that entry into the "a-42" watch
 * image request, counted through the fake transport's log. The authorization status decides
 * whether a save or a download happens.
 */
#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "platform/foundation/Console.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Image.h"

namespace testing_support {
namespace {

using photos::AuthorizationStatus;
using photos::PhotoLibrary;

class SaveImageTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    PhotoLibrary::resetForTesting();
    createCatalogue();
    // The record's id "a" is the one the watch image tests ask for. Its ipadRetina_RU address
    // a.jpg leads to the a-42.jpg request.
    auto record = std::make_shared<tesvane::WallpaperRecord>(
        "Wallpaper", "a", std::nullopt,
        foundation::Value::Dictionary{{"ipadRetina_RU", "http://media.test/w/a.jpg"}});
    catalogue_->setAllWallpapers(
        std::make_shared<tesvane::WallpaperRecords>(tesvane::WallpaperRecords{record}));
  }
  void TearDown() override {
    PhotoLibrary::resetForTesting();
    CatalogueTest::TearDown();
  }
  static net::FakeTransport& transport() { return *net::HttpClient::shared().transport(); }
  static void serveWatchImage(long status = 200) {
    // The 312x390 size lets the saved asset's width show that the downloaded image was the one
    // stored.
    auto jpeg = *uikit::Image::solid({312, 390}, 1, 0.5, 0.5, 0.9)->jpegData(0.9);
    transport().answer("media.test/w/a-42.jpg",
                       net::FakeTransport::Answer::reply(std::string(jpeg.begin(), jpeg.end()), status));
  }
  static std::size_t watchDownloads() {
    std::size_t n = 0;
    // Only requests for the exact watch address count, each match adding 1 through the bool.
    for (const auto& request : transport().log()) n += request.url == "http://media.test/w/a-42.jpg";
    return n;
  }
  static std::vector<std::shared_ptr<photos::Asset>> saved() { return PhotoLibrary::contents().assets; }
};

TEST_F(SaveImageTest, ScaledImagesFitBothLimits) {
  struct Case {
    int width, height, maxWidth, maxHeight, expectedWidth, expectedHeight;
  };
  // Traced: 800x600 into 80x80 uses the smaller ratio 0.1 and gives 80x60. 800x200 into 80x10 uses
  // 0.05 and gives 40x10. 1000x1 into 10x10 uses 0.01, and its 0.01 px height comes out as 1.
  for (const Case& c :
       {Case{800, 600, 80, 80, 80, 60}, Case{600, 800, 80, 80, 60, 80},
        // Wide but limited in height: the smaller ratio decides.
        Case{800, 200, 80, 10, 40, 10}, Case{200, 800, 10, 80, 10, 40}, Case{1000, 1, 10, 10, 10, 1}}) {
    auto image = uikit::Image::solid({double(c.width), double(c.height)}, 1, 1, 0, 0);
    auto scaled = catalogue_->scaleImage(image, c.maxWidth, c.maxHeight);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(scaled->pixelHeight(), c.expectedHeight) << c.width << "x" << c.height;
  }
  auto small = uikit::Image::solid({300, 200}, 1, 1, 0, 0);
  // An image already within both limits comes back as the same object, not as a copy.
  EXPECT_EQ(catalogue_->scaleImage(small, 400, 400), small);
  // Nothing fits an empty limit: the image comes back as it is instead of an empty bitmap.
  EXPECT_EQ(catalogue_->scaleImage(small, 0, 400), small);
  // A negative limit is handled like an empty one. A null image gives null.
  EXPECT_EQ(catalogue_->scaleImage(small, 100, -1), small);
  EXPECT_EQ(catalogue_->scaleImage(nullptr, 10, 10), nullptr);
}

TEST_F(SaveImageTest, SaveImageAddsAFavouriteWhenAllowed) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  catalogue_->saveImage(uikit::Image::solid({30, 40}, 1, 0, 1, 0));
  runUntilIdle();
  ASSERT_EQ(saved().size(), 1u);
  // With full access one asset is added as a favourite at its original height, and no album is
  // created.
  EXPECT_TRUE(saved()[0]->isFavorite());
  EXPECT_EQ(saved()[0]->pixelHeight(), 40);
  EXPECT_TRUE(PhotoLibrary::contents().albums.empty());

  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::denied);
  foundation::ConsoleCapture console;
  catalogue_->saveImage(uikit::Image::solid({30, 40}, 1, 0, 1, 0));
  runUntilIdle();
  // When access is denied nothing is added, and the failure is reported on the console.
  EXPECT_EQ(saved().size(), 1u);
  EXPECT_TRUE(console.contains("photos: the change was not saved"));
}

TEST_F(SaveImageTest, TheWatchImageIsDownloadedAndSavedOnceAccessIsGranted) {
  serveWatchImage();
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  // With access already granted, the watch image is downloaded and saved as a favourite at its own
  // 312 px width.
  catalogue_->loadAndSaveWatchImage("a");
  runUntilIdle();
  ASSERT_EQ(saved().size(), 1u);
  EXPECT_EQ(saved()[0]->pixelWidth(), 312);
  EXPECT_TRUE(saved()[0]->isFavorite());

  // Undecided: the prompt comes first, and only a full grant goes on.
  struct Case {
    AuthorizationStatus answer;
    std::size_t saves;
  };
  std::size_t expected = 1;
  for (const Case& c : {Case{AuthorizationStatus::denied, 0}, Case{AuthorizationStatus::limited, 0},
                        Case{AuthorizationStatus::authorized, 1}}) {
    SCOPED_TRACE(photos::authorizationStatusName(c.answer));
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::notDetermined);
    // The download count is taken before the call, so each case checks only its own requests.
    const std::size_t downloads = watchDownloads();
    catalogue_->loadAndSaveWatchImage("a");
    runFor(10);
    EXPECT_TRUE(PhotoLibrary::isPromptShowing());
    // While the prompt is up no download has started, so the download waits for the answer.
    EXPECT_EQ(watchDownloads(), downloads);
    PhotoLibrary::answerPhotosPrompt(c.answer);
    runUntilIdle();
    expected += c.saves;
    EXPECT_EQ(saved().size(), expected);
    // Denied and limited answers neither download nor save. Only authorized adds one of each.
    EXPECT_EQ(watchDownloads(), downloads + c.saves);
  }
}

TEST_F(SaveImageTest, AFailedDownloadOrAnUnknownWallpaperSavesNothing) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  serveWatchImage(404);
  foundation::ConsoleCapture console;
  catalogue_->loadAndSaveWatchImage("a");
  runUntilIdle();
  // The 404 body is not saved, and the address is named in the console message.
  EXPECT_TRUE(console.contains("watch image http://media.test/w/a-42.jpg not saved"));

  transport().answer("media.test/w/a-42.jpg", net::FakeTransport::Answer::reply("not an image"));
  catalogue_->loadAndSaveWatchImage("a");
  catalogue_->loadAndSaveWatchImage("unknown");
  runUntilIdle();
  EXPECT_TRUE(saved().empty());
  // The count of 2 is the 404 request plus the non-image request. The unknown wallpaper id makes
  // no request at all.
  EXPECT_EQ(watchDownloads(), 2u);
}

}  // namespace
}  // namespace testing_support
