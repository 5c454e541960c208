#include <gtest/gtest.h>

#include "PhotosTest.h"
#include "platform/foundation/Console.h"
#include "platform/photos/AssetCollectionChangeRequest.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/LibraryStore.h"
#include "platform/photos/PhotosError.h"

namespace {

using namespace photos;
using namespace photos_testing;

class PhotoLibraryReliabilityTest : public PhotosTest {
 protected:
  void SetUp() override {
    PhotosTest::SetUp();
    PhotoLibrary::setAuthorizationStatus(AuthorizationStatus::authorized);
    photo_ = fileIn(media(), "still.jpg", jpegBytes(64, 48));
    video_ = fileIn(media(), "clip.mov", movieBytes());
    // One wallpaper saved before, which nothing below may touch.
    ASSERT_TRUE(perform([this] { albumWithLivePhoto("Tesvane"); }).success);
  }

  // An album and a Live Photo in it, in one change.
  void albumWithLivePhoto(const std::string& title) {
    auto album = AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(title);
    auto request = AssetCreationRequest::creationRequestForAsset();
    request->addResourceWithType(AssetResourceType::photo, photo_);
    request->addResourceWithType(AssetResourceType::pairedVideo, video_);
    album->addAssets({request->placeholderForCreatedAsset()});
  }

  void expectOnlyTheEarlierSave() {
    auto contents = PhotoLibrary::contents();
    ASSERT_EQ(contents.albums.size(), 1u);
    ASSERT_EQ(contents.assets.size(), 1u);
    ASSERT_EQ(contents.albums[0].assets.size(), 1u);
    for (const auto& resource : contents.assets[0]->resources())
      EXPECT_TRUE(std::filesystem::exists(resource.path));
    EXPECT_EQ(filesIn(photosDir() / "Originals"), 2u);
    EXPECT_EQ(filesIn(photosDir() / ".staging"), 0u);
  }

  foundation::Url photo_ = foundation::Url::fileURL("/");
  foundation::Url video_ = foundation::Url::fileURL("/");
};

TEST_F(PhotoLibraryReliabilityTest, ASaveCutShortAtAnyStepLeavesNothingHalfWritten) {
  for (auto step : {LibraryStore::Interruption::whileWritingFiles,
                    LibraryStore::Interruption::afterFilesPlaced, LibraryStore::Interruption::beforeCommit}) {
    SCOPED_TRACE(static_cast<int>(step));
    LibraryStore::shared().setInterruptionForTesting(step);
    EXPECT_FALSE(perform([this] { albumWithLivePhoto("Second"); }).success);
    LibraryStore::shared().setInterruptionForTesting(LibraryStore::Interruption::none);
    // The next process opens the library and clears what the dead one left.
    foundation::ConsoleCapture console;
    LibraryStore::shared().closeForTesting();
    expectOnlyTheEarlierSave();
    EXPECT_TRUE(console.contains("left by an unfinished save"));
  }
  ASSERT_TRUE(perform([this] { albumWithLivePhoto("Second"); }).success);
  EXPECT_EQ(PhotoLibrary::contents().assets.size(), 2u);
}

TEST_F(PhotoLibraryReliabilityTest, AFullDiskFailsTheChangeWithALineAndKeepsNothing) {
  // Nothing written, part of the photo, the photo but only part of the video.
  const std::uint64_t photoBytes = std::filesystem::file_size(photo_.path());
  for (std::uint64_t limit : {std::uint64_t{0}, std::uint64_t{100}, photoBytes + 10}) {
    SCOPED_TRACE(limit);
    LibraryStore::shared().setWriteLimitForTesting(limit);
    foundation::ConsoleCapture console;
    auto outcome = perform([this] { albumWithLivePhoto("Second"); });
    EXPECT_FALSE(outcome.success);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, static_cast<long>(PhotosErrorCode::notEnoughSpace));
    EXPECT_TRUE(console.contains("No space left on device"));
    expectOnlyTheEarlierSave();
  }
}

TEST_F(PhotoLibraryReliabilityTest, AFailedIndexWriteRemovesTheFilesItPlacedAtOnce) {
  for (auto step : {LibraryStore::IndexFailure::insert, LibraryStore::IndexFailure::commit}) {
    SCOPED_TRACE(static_cast<int>(step));
    LibraryStore::shared().setIndexFailureForTesting(step);
    foundation::ConsoleCapture console;
    EXPECT_FALSE(perform([this] { albumWithLivePhoto("Second"); }).success);
    LibraryStore::shared().setIndexFailureForTesting(LibraryStore::IndexFailure::none);
    EXPECT_TRUE(console.contains("the change was not saved"));
    // Cleared by this process, not left for the next opening.
    expectOnlyTheEarlierSave();
  }
}

// A damaged index, or none at all: the photos are kept, and the index is rebuilt from the files, so no
// later launch takes them for left-overs.
TEST_F(PhotoLibraryReliabilityTest, PhotoFilesSurviveADamagedOrMissingIndexThroughSeveralLaunches) {
  ASSERT_TRUE(perform([this] {
                auto request = AssetCreationRequest::creationRequestForAsset();
                request->addResourceWithType(AssetResourceType::photo, photo_);
              }).success);
  const auto originals = photosDir() / "Originals";
  ASSERT_EQ(filesIn(originals), 3u);
  for (bool damaged : {true, false}) {
    SCOPED_TRACE(damaged ? "damaged" : "missing");
    LibraryStore::shared().closeForTesting();
    for (const char* suffix : {"", "-wal", "-shm"})
      std::filesystem::remove(photosDir() / (std::string("Library.sqlite") + suffix));
    if (damaged) writeBytes((photosDir() / "Library.sqlite").string(), std::vector<std::uint8_t>(4096, 0x5a));
    for (int launch = 1; launch <= 3; ++launch) {
      SCOPED_TRACE(launch);
      foundation::ConsoleCapture console;
      LibraryStore::shared().closeForTesting();
      auto contents = PhotoLibrary::contents();
      EXPECT_FALSE(console.contains("left by an unfinished save"));
      if (damaged && launch == 1) {
        EXPECT_TRUE(console.contains("moved aside"));
      }
      EXPECT_EQ(filesIn(originals), 3u);
      ASSERT_EQ(contents.assets.size(), 2u);
      std::size_t live = 0;
      for (const auto& asset : contents.assets) {
        for (const auto& resource : asset->resources()) EXPECT_TRUE(std::filesystem::exists(resource.path));
        if (asset->resources().size() == 2) ++live;
      }
      EXPECT_EQ(live, 1u);
    }
  }
  EXPECT_TRUE(perform([this] { albumWithLivePhoto("Tesvane"); }).success);
  LibraryStore::shared().closeForTesting();
  EXPECT_EQ(PhotoLibrary::contents().assets.size(), 3u);
  EXPECT_EQ(filesIn(originals), 5u);
}

}  // namespace
