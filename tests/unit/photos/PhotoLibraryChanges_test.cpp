/*
 * Tests change blocks run through the fixture's perform helper, whose outcome carries a success
 * flag and an optional error. The tests create albums and assets linked through placeholders, add
 * existing assets to other albums and build Live Photos from resource files. They also check that
 * a missing file rolls back a whole change, that authorization status limits what a change may do,
 * and which queue and console line a completion uses. SetUp grants full access, and results are
 * checked through fetches and PhotoLibrary::contents().
 */
#include <gtest/gtest.h>

#include "PhotosTest.h"
#include "platform/foundation/Console.h"
#include "platform/photos/AssetCollectionChangeRequest.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/PhotosError.h"

namespace {

using namespace photos;
using namespace photos_testing;

class PhotoLibraryChangesTest : public PhotosTest {
 protected:
  void SetUp() override {
    PhotosTest::SetUp();
    // Most tests need full access; the access test below sets its own status for each case.
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
  }
  // Looks up albums by exact title and returns the first match; callers assert on the result
  // before using it.
  static std::shared_ptr<AssetCollection> firstAlbum(const std::string& title) {
    return AssetCollection::fetchAssetCollectionsWithType(
               AssetCollectionType::album, AssetCollectionSubtype::any,
               FetchOptions{Predicate::predicateWithFormat("title = %@", title)})
        .firstObject();
  }
  // The asserts on pixelWidth 40 and pixelHeight 30 rely on this 40 by 30 size.
  static std::shared_ptr<uikit::Image> image() { return uikit::Image::solid({40, 30}, 1, 0.1, 0.8, 0.3); }
};

TEST_F(PhotoLibraryChangesTest, AStillImageGoesIntoANewAlbumAsAFavourite) {
  std::string albumId;
  auto outcome = perform([&] {
    auto album = AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Tesvane");
    auto asset = AssetChangeRequest::creationRequestForAssetFromImage(image());
    asset->setFavorite(true);
    // The album takes the asset through its placeholder, because neither object is in the library
    // until the change commits.
    album->addAssets({asset->placeholderForCreatedAsset()});
    // The placeholder's identifier, captured inside the block, must equal the identifier of the
    // fetched album.
    albumId = album->placeholderForCreatedAssetCollection()->localIdentifier();
  });
  ASSERT_TRUE(outcome.success);
  auto album = firstAlbum("Tesvane");
  ASSERT_TRUE(album);
  EXPECT_EQ(album->localIdentifier(), albumId);
  auto assets = Asset::fetchAssetsInAssetCollection(album);
  ASSERT_EQ(assets.count(), 1u);
  auto asset = assets.firstObject();
  EXPECT_TRUE(asset->isFavorite());
  EXPECT_FALSE(asset->isLivePhoto());
  EXPECT_EQ(asset->pixelWidth(), 40);
  ASSERT_EQ(asset->resources().size(), 1u);
  // Reading the stored file back shows that the image on disk, not only its record, keeps the
  // height of 30.
  auto stored = uikit::Image::imageWithContentsOfFile(asset->resources()[0].path);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->pixelHeight(), 30);
}

TEST_F(PhotoLibraryChangesTest, AlbumsWithOneTitleAreFoundInCreationOrder) {
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(perform([] {
                  AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Tesvane");
                }).success);
  }
  perform([] { AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Other"); });
  auto found = AssetCollection::fetchAssetCollectionsWithType(
      AssetCollectionType::album, AssetCollectionSubtype::any,
      FetchOptions{Predicate::predicateWithFormat("title == %@", "Tesvane")});
  // Only the two albums titled Tesvane match; "Other" is left out.
  ASSERT_EQ(found.count(), 2u);
  // The asset added next must land only in this album, since index 1 stays empty afterwards.
  auto first = found.firstObject();
  ASSERT_TRUE(perform([&] {
                auto asset = AssetChangeRequest::creationRequestForAssetFromImage(image());
                AssetCollectionChangeRequest::changeRequestForAssetCollection(first)->addAssets(
                    {asset->placeholderForCreatedAsset()});
              }).success);
  auto saved = Asset::fetchAssetsInAssetCollection(first);
  ASSERT_EQ(saved.count(), 1u);
  EXPECT_EQ(Asset::fetchAssetsInAssetCollection(found.objectAtIndex(1)).count(), 0u);

  // An asset already in the library joins another album; one that is not fails the change.
  auto second = found.objectAtIndex(1);
  EXPECT_TRUE(perform([&] {
                AssetCollectionChangeRequest::changeRequestForAssetCollection(second)->addAssets(
                    saved.objects());
              }).success);
  EXPECT_EQ(Asset::fetchAssetsInAssetCollection(second).count(), 1u);
  auto outcome = perform([&] {
    AssetCollectionChangeRequest::changeRequestForAssetCollection(second)->addAssets(
        {std::make_shared<ObjectPlaceholder>("00000000-0000-0000-0000-000000000000/L0/001")});
  });
  EXPECT_FALSE(outcome.success);
  EXPECT_EQ(outcome.error->code, static_cast<long>(PhotosErrorCode::identifierNotFound));
  // The failed change made no album: the count stays at the two Tesvane albums plus "Other".
  EXPECT_EQ(PhotoLibrary::contents().albums.size(), 3u);
}

TEST_F(PhotoLibraryChangesTest, ALivePhotoNeedsOnePhotoAndOnePairedVideoThatDecode) {
  const auto jpeg = jpegBytes();
  const auto movie = movieBytes();
  struct Case {
    const char* name;
    std::vector<std::pair<AssetResourceType, std::vector<std::uint8_t>>> resources;
    bool stored;
    bool live;
  };
  // Only two cases are stored: a photo with a paired video, which is live, and a photo alone,
  // which is not. Every other mix, a cut-off file, or a paired video holding JPEG bytes is refused
  // with invalidResource.
  const std::vector<Case> cases = {
      {"photo and paired video",
       {{AssetResourceType::photo, jpeg}, {AssetResourceType::pairedVideo, movie}},
       true,
       true},
      {"photo alone", {{AssetResourceType::photo, jpeg}}, true, false},
      {"video alone", {{AssetResourceType::pairedVideo, movie}}, false, false},
      {"two photos", {{AssetResourceType::photo, jpeg}, {AssetResourceType::photo, jpeg}}, false, false},
      {"two videos",
       {{AssetResourceType::photo, jpeg},
        {AssetResourceType::pairedVideo, movie},
        {AssetResourceType::pairedVideo, movie}},
       false,
       false},
      {"plain video type",
       {{AssetResourceType::photo, jpeg}, {AssetResourceType::video, movie}},
       false,
       false},
      {"cut-off photo",
       {{AssetResourceType::photo, cutOff(jpeg, jpeg.size() / 2)}, {AssetResourceType::pairedVideo, movie}},
       false,
       false},
      {"cut-off video",
       {{AssetResourceType::photo, jpeg}, {AssetResourceType::pairedVideo, cutOff(movie, movie.size() - 10)}},
       false,
       false},
      {"video that is a photo",
       {{AssetResourceType::photo, jpeg}, {AssetResourceType::pairedVideo, jpeg}},
       false,
       false},
  };
  // The library keeps the assets of earlier cases, so the expected count grows by one with each
  // stored case.
  std::size_t expectedAssets = 0;
  // A running counter gives every resource in every case its own file name, so cases do not
  // overwrite each other's files.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<foundation::Url> urls;
    for (const auto& [type, bytes] : c.resources) {
      // The extension follows only the declared type, so in "video that is a photo" JPEG bytes sit
      // under a .mov name and the refusal has to come from decoding the content.
      urls.push_back(fileIn(
          media(), "r" + std::to_string(n++) + (type == AssetResourceType::photo ? ".jpg" : ".mov"), bytes));
    }
    auto outcome = perform([&] {
      auto request = AssetCreationRequest::creationRequestForAsset();
      for (std::size_t i = 0; i < urls.size(); ++i)
        request->addResourceWithType(c.resources[i].first, urls[i]);
    });
    EXPECT_EQ(outcome.success, c.stored);
    if (!c.stored) {
      ASSERT_TRUE(outcome.error);
      EXPECT_EQ(outcome.error->code, static_cast<long>(PhotosErrorCode::invalidResource));
      continue;
    }
    auto assets = PhotoLibrary::contents().assets;
    ASSERT_EQ(assets.size(), ++expectedAssets);
    EXPECT_EQ(assets.back()->isLivePhoto(), c.live);
    // A content identifier is expected to be non-empty exactly when the asset is a Live Photo.
    EXPECT_EQ(!assets.back()->contentIdentifier().empty(), c.live);
  }
  // Refused changes leave no file behind.
  EXPECT_EQ(filesIn(photosDir() / "Originals"), 3u);
  // The three originals are the two files of the live case and the lone photo; no staged file may
  // remain either.
  EXPECT_EQ(filesIn(photosDir() / ".staging"), 0u);
}

// The album and the asset are in one change, so the missing paired video must undo the album as
// well.
TEST_F(PhotoLibraryChangesTest, AMissingFileFailsTheWholeChange) {
  auto photo = fileIn(media(), "still.jpg", jpegBytes());
  auto outcome = perform([&] {
    AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("Tesvane");
    auto request = AssetCreationRequest::creationRequestForAsset();
    request->addResourceWithType(AssetResourceType::photo, photo);
    request->addResourceWithType(AssetResourceType::pairedVideo,
                                 foundation::Url::fileURL(media() + "/gone.mov"));
  });
  EXPECT_FALSE(outcome.success);
  auto contents = PhotoLibrary::contents();
  EXPECT_TRUE(contents.albums.empty());
  EXPECT_TRUE(contents.assets.empty());
}

TEST_F(PhotoLibraryChangesTest, AccessDecidesWhatAChangeMayDo) {
  struct Case {
    AuthorizationStatus status;
    bool addsAsset;
    bool makesAlbum;
    long code;
  };
  // notDetermined and denied refuse both requests with code 3311, and restricted with 3310.
  // Limited may add an asset but not create an album, and only authorized does both. The code is
  // checked only when album creation fails.
  for (const Case& c : {Case{AuthorizationStatus::notDetermined, false, false, 3311},
                        Case{AuthorizationStatus::denied, false, false, 3311},
                        Case{AuthorizationStatus::restricted, false, false, 3310},
                        Case{AuthorizationStatus::limited, true, false, 3311},
                        Case{AuthorizationStatus::authorized, true, true, 0}}) {
    SCOPED_TRACE(authorizationStatusName(c.status));
    PhotoLibrary::setAuthorizationStatus(c.status);
    auto asset = perform([] { AssetChangeRequest::creationRequestForAssetFromImage(image()); });
    EXPECT_EQ(asset.success, c.addsAsset);
    auto album =
        perform([] { AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle("A"); });
    EXPECT_EQ(album.success, c.makesAlbum);
    if (!album.success) {
      EXPECT_EQ(album.error->code, c.code);
    }
  }
  // Only the authorized case made album "A". Under denied the fetch returns no albums, while
  // contents() still reports the one stored album.
  PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::denied);
  EXPECT_EQ(AssetCollection::fetchAssetCollectionsWithType(AssetCollectionType::album,
                                                           AssetCollectionSubtype::any, std::nullopt)
                .count(),
            0u);
  EXPECT_EQ(PhotoLibrary::contents().albums.size(), 1u);
}

TEST_F(PhotoLibraryChangesTest, CompletionRunsOnThePhotosQueueAndAFailedChangeIsReported) {
  std::string queue;
  // An empty change block still gets its completion, whose queue label is recorded.
  PhotoLibrary::sharedPhotoLibrary().performChanges(
      [] {},
      [&](bool, std::optional<foundation::Error>) { queue = foundation::DispatchQueue::currentLabel(); });
  runUntilIdle();
  EXPECT_EQ(queue, "photos");

  // The injected failure covers only the next change: the same request succeeds when it is
  // performed again below.
  PhotoLibrary::failNextChange(photosError(PhotosErrorCode::invalid, "no"));
  foundation::ConsoleCapture console;
  auto outcome = perform([] { AssetChangeRequest::creationRequestForAssetFromImage(image()); });
  EXPECT_FALSE(outcome.success);
  // The failed change writes this console line and leaves no asset stored.
  EXPECT_TRUE(console.contains("photos: the change was not saved"));
  EXPECT_TRUE(PhotoLibrary::contents().assets.empty());
  EXPECT_TRUE(perform([] { AssetChangeRequest::creationRequestForAssetFromImage(image()); }).success);
}

}  // namespace
