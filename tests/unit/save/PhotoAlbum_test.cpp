/*
 * Tests the shared album that stores saved pictures in the photo library. Each test sets or
 * answers photo access, drives saves through CustomPhotoAlbum::shared(), and runs the loop so the
 * library's asynchronous changes finish. It then reads the library's albums by title. The save
 * helper reports the completion's outcome, and albumSizes gives one asset count per album with
 * that title, so twin albums show as separate entries.
 */
#include "SaveFixture.h"
#include "platform/photos/AssetCollectionChangeRequest.h"

using namespace save_test;
using photos::AuthorizationStatus;
using photos::PhotoLibrary;
using tesvane::CustomPhotoAlbum;

namespace {

class PhotoAlbumTest : public SaveTest {
 protected:
  // One still save through the shared album, run to its end: its reported outcome.
  std::optional<bool> save() {
    // Stays empty if the completion never runs, so a missing answer is told apart from false.
    std::optional<bool> outcome;
    CustomPhotoAlbum::shared()->save(picture(), [&outcome](bool success) { outcome = success; });
    // The library's changes and the completion are asynchronous; without running the loop the
    // outcome would still be empty.
    runFor(1);
    return outcome;
  }
  static std::vector<std::size_t> albumSizes(const std::string& title = CustomPhotoAlbum::albumName) {
    std::vector<std::size_t> sizes;
    for (const auto& album : library().albums) {
      if (album.collection->localizedTitle() == title) sizes.push_back(album.assets.size());
    }
    return sizes;
  }
  void makeAlbum(const std::string& title) {
    PhotoLibrary::sharedPhotoLibrary().performChanges(
        [title] { photos::AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(title); });
    runFor(1);
  }
};

TEST_F(PhotoAlbumTest, TheFirstSaveOnADeviceWithoutTheAlbumCreatesItAndKeepsTheImage) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  EXPECT_EQ(save(), true);
  EXPECT_EQ(save(), true);
  // The creation started by the first access and the one inside the save make one album between them.
  EXPECT_EQ(albumSizes(), (std::vector<std::size_t>{2}));
  EXPECT_TRUE(CustomPhotoAlbum::shared()->assetCollection());
}

TEST_F(PhotoAlbumTest, AnAlbumAlreadyThereIsFoundByTitleAndTheFirstOfTwinsReceives) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  makeAlbum("Other");
  makeAlbum(CustomPhotoAlbum::albumName);
  makeAlbum(CustomPhotoAlbum::albumName);
  EXPECT_EQ(save(), true);
  // {1, 0}: only the first of the two albums with the app's title receives the picture.
  EXPECT_EQ(albumSizes(), (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(albumSizes("Other"), (std::vector<std::size_t>{0}));
}

TEST_F(PhotoAlbumTest, WithoutAccessNothingIsStoredAndTheOutcomeSaysSo) {
  // First access asks once; the answer "denied" leaves the album absent.
  EXPECT_FALSE(PhotoLibrary::isPromptShowing());
  CustomPhotoAlbum::shared();
  runFor(0.1);
  ASSERT_TRUE(PhotoLibrary::isPromptShowing());
  PhotoLibrary::answerPhotosPrompt(AuthorizationStatus::denied);
  EXPECT_EQ(save(), false);
  EXPECT_TRUE(library().assets.empty());
  // Access granted later in the same run: the next save creates the album and stores.
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  EXPECT_EQ(save(), true);
  EXPECT_EQ(albumSizes(), (std::vector<std::size_t>{1}));
}

TEST_F(PhotoAlbumTest, AGrantAnsweredToTheFirstAccessCreatesTheAlbum) {
  CustomPhotoAlbum::shared();
  runFor(0.1);
  PhotoLibrary::answerPhotosPrompt(AuthorizationStatus::authorized);
  runFor(1);
  EXPECT_EQ(albumSizes(), (std::vector<std::size_t>{0}));
  EXPECT_TRUE(CustomPhotoAlbum::shared()->assetCollection());
}

TEST_F(PhotoAlbumTest, AFailedCreationIsTriedAgainByTheNextSave) {
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  // Only the next change fails, which is the album creation started by the first access.
  PhotoLibrary::failNextChange(foundation::Error{"photos", 1, "disk full"});
  CustomPhotoAlbum::shared();
  runFor(1);
  EXPECT_TRUE(albumSizes().empty());
  EXPECT_FALSE(CustomPhotoAlbum::shared()->assetCollection());
  // This failure hits the creation inside the first save, so it reports false; the second save
  // creates the album and stores the picture.
  PhotoLibrary::failNextChange(foundation::Error{"photos", 1, "disk full"});
  EXPECT_EQ(save(), false);
  EXPECT_EQ(save(), true);
  EXPECT_EQ(albumSizes(), (std::vector<std::size_t>{1}));
}

}  // namespace
