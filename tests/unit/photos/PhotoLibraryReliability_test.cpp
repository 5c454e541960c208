#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "PhotosTest.h"
#include "platform/foundation/Console.h"
#include "platform/photos/AssetChangeRequest.h"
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

// The index's files as a killed process leaves them: whatever is on disk while the index is open.
class LibraryIndexDamageTest : public PhotoLibraryReliabilityTest {
 protected:
  std::filesystem::path index(const char* suffix = "") const {
    return photosDir() / (std::string("Library.sqlite") + suffix);
  }

  void endAbruptly() {
    std::map<std::string, std::vector<std::uint8_t>> left;
    for (const char* suffix : {"", "-wal"}) {
      std::ifstream in(index(suffix), std::ios::binary);
      if (in) left[suffix].assign(std::istreambuf_iterator<char>(in), {});
    }
    LibraryStore::shared().closeForTesting();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(index(suffix));
    for (const auto& [suffix, bytes] : left) writeBytes(index(suffix.c_str()).string(), bytes);
  }

  // Over whatever the file holds, or from `offset` on a shorter one.
  static void garble(const std::filesystem::path& file, std::uintmax_t offset) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(file, std::ios::binary | std::ios::out);
    out.seekp(static_cast<std::streamoff>(offset));
    const std::vector<char> noise(4096, 0x5a);
    out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
  }
  static void cut(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec) std::filesystem::resize_file(file, size / 2);
  }

  // The earlier Live Photo, a still added to its album later and a favourite outside any album.
  void saveMore() {
    auto album = PhotoLibrary::contents().albums.at(0).collection;
    ASSERT_TRUE(perform([&] {
                  auto still = AssetChangeRequest::creationRequestForAssetFromImage(
                      uikit::Image::solid({30, 40}, 1, 0.9, 0.1, 0.1));
                  AssetCollectionChangeRequest::changeRequestForAssetCollection(album)->addAssets(
                      {still->placeholderForCreatedAsset()});
                }).success);
    ASSERT_TRUE(perform([] {
                  AssetChangeRequest::creationRequestForAssetFromImage(
                      uikit::Image::solid({20, 20}, 1, 0.1, 0.9, 0.1))
                      ->setFavorite(true);
                }).success);
  }

  void expectEverythingInPlace() {
    auto contents = PhotoLibrary::contents();
    EXPECT_EQ(filesIn(photosDir() / "Originals"), 4u);
    ASSERT_EQ(contents.assets.size(), 3u);
    ASSERT_EQ(contents.albums.size(), 1u);
    EXPECT_EQ(contents.albums[0].collection->localizedTitle(), "Tesvane");
    const auto& inAlbum = contents.albums[0].assets;
    ASSERT_EQ(inAlbum.size(), 2u);
    // In the order they were added: the Live Photo, whole, then the still.
    EXPECT_TRUE(inAlbum[0]->isLivePhoto());
    ASSERT_EQ(inAlbum[0]->resources().size(), 2u);
    EXPECT_FALSE(inAlbum[1]->isLivePhoto());
    std::size_t favourites = 0;
    for (const auto& asset : contents.assets) {
      for (const auto& resource : asset->resources()) EXPECT_TRUE(std::filesystem::exists(resource.path));
      if (asset->isFavorite()) {
        ++favourites;
        EXPECT_NE(asset->localIdentifier(), inAlbum[0]->localIdentifier());
        EXPECT_NE(asset->localIdentifier(), inAlbum[1]->localIdentifier());
      }
    }
    EXPECT_EQ(favourites, 1u);
  }
};

// What one change wrote can be read from the index's main file alone, without its log.
TEST_F(LibraryIndexDamageTest, AChangeIsInTheIndexFileItself) {
  const auto copy = std::filesystem::path(home_.path()) / "index-alone.sqlite";
  std::filesystem::copy_file(index(), copy);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> found;
  for (const char* table : {"assets", "resources", "albums", "album_assets"}) {
    sqlite3_stmt* count = nullptr;
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      found.push_back(std::string(table) + " " + std::to_string(sqlite3_column_int(count, 0)));
    sqlite3_finalize(count);
  }
  sqlite3_close(db);
  EXPECT_EQ(found, (std::vector<std::string>{"assets 1", "resources 2", "albums 1", "album_assets 1"}));
}

TEST_F(LibraryIndexDamageTest, EveryPhotoComesBackInItsAlbumWhateverHappenedToTheIndexOrItsLog) {
  saveMore();
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const std::vector<Case> cases{
      {"log deleted",
       [&] {
         std::filesystem::remove(index("-wal"));
         std::filesystem::remove(index("-shm"));
       }},
      {"log cut", [&] { cut(index("-wal")); }},
      {"log garbled", [&] { garble(index("-wal"), 32); }},
      {"index deleted", [&] { std::filesystem::remove(index()); }},
      {"index cut", [&] { cut(index()); }},
      {"index header garbled", [&] { garble(index(), 0); }},
      {"index pages garbled", [&] { garble(index(), std::filesystem::file_size(index()) / 2); }},
      {"index and log deleted",
       [&] {
         for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(index(suffix));
       }},
      {"album record garbled", [&] { garble(photosDir() / "Albums.json", 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    endAbruptly();
    c.damage();
    for (int launch = 1; launch <= 3; ++launch) {
      SCOPED_TRACE(launch);
      expectEverythingInPlace();
      endAbruptly();
    }
  }
}

}  // namespace
