#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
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

namespace fs = std::filesystem;

fs::path indexFile(const fs::path& photos, const char* suffix = "") {
  return photos / (std::string("Library.sqlite") + suffix);
}

// Over whatever the file holds, or from `offset` on a shorter one.
void garble(const fs::path& file, std::uintmax_t offset) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) out.open(file, std::ios::binary | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  const std::vector<char> noise(4096, 0x5a);
  out.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

void cut(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (!ec) fs::resize_file(file, size / 2);
}

// The schema format number (bytes 44-47 of the header) set to one SQLite does not know.
void garbleSchemaFormat(const fs::path& photos) {
  std::fstream out(indexFile(photos), std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(44);
  const char format[4] = {0, 0, 0, 0x26};
  out.write(format, sizeof format);
}

// One file name changed in the resources table while its unique index keeps the right one, as a flipped
// bit in the table's page leaves it.
void garbleNameBesideItsIndex(const fs::path& photos) {
  sqlite3* db = nullptr;
  std::string name;
  std::int64_t pageSize = 0;
  std::int64_t rootPage = 0;
  ASSERT_EQ(sqlite3_open_v2(indexFile(photos).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  for (auto [sql, out] : std::initializer_list<std::pair<const char*, std::int64_t*>>{
           {"PRAGMA page_size", &pageSize},
           {"SELECT rootpage FROM sqlite_schema WHERE name = 'resources'", &rootPage}}) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) == SQLITE_OK && sqlite3_step(select) == SQLITE_ROW)
      *out = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
  }
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT file FROM resources NOT INDEXED ORDER BY rowid LIMIT 1", -1, &select,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(select) == SQLITE_ROW)
    name = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
  sqlite3_finalize(select);
  sqlite3_close(db);
  ASSERT_FALSE(name.empty());
  ASSERT_GT(rootPage, 0);

  std::ifstream in(indexFile(photos), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const auto page = static_cast<std::size_t>((rootPage - 1) * pageSize);
  const auto at = bytes.find(name, page);
  ASSERT_NE(at, std::string::npos);
  ASSERT_LT(at + name.size(), page + static_cast<std::size_t>(pageSize))
      << "the name is not in the table's page";
  bytes[at] = bytes[at] == '0' ? '1' : '0';
  std::ofstream out(indexFile(photos), std::ios::binary | std::ios::in | std::ios::out);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The index's files as a killed process leaves them: whatever is on disk while the index is open.
class LibraryIndexDamageTest : public PhotoLibraryReliabilityTest {
 protected:
  fs::path index(const char* suffix = "") const { return indexFile(photosDir(), suffix); }

  using Files = std::map<std::string, std::vector<std::uint8_t>>;
  Files onDisk(std::initializer_list<const char*> suffixes = {"", "-wal"}) const {
    Files left;
    for (const char* suffix : suffixes) {
      std::ifstream in(index(suffix), std::ios::binary);
      if (in) left[suffix].assign(std::istreambuf_iterator<char>(in), {});
    }
    return left;
  }
  // The index's files are then only `left`, whatever the store's end would have made of them.
  void leaveOnly(const Files& left) {
    LibraryStore::shared().closeForTesting();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(index(suffix));
    for (const auto& [suffix, bytes] : left) writeBytes(index(suffix.c_str()).string(), bytes);
  }
  void endAbruptly() { leaveOnly(onDisk()); }

  std::size_t indexesMovedAside() const {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(photosDir()))
      n += entry.path().filename().string().starts_with("Library.sqlite.corrupt-") ? 1 : 0;
    return n;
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
    ASSERT_TRUE(perform([] { saveFavourite(); }).success);
  }

  static void saveFavourite() {
    AssetChangeRequest::creationRequestForAssetFromImage(uikit::Image::solid({20, 20}, 1, 0.1, 0.9, 0.1))
        ->setFavorite(true);
  }

  void expectEverythingInPlace(std::size_t favouritesExpected = 1) {
    auto contents = PhotoLibrary::contents();
    EXPECT_EQ(filesIn(photosDir() / "Originals"), 3u + favouritesExpected);
    ASSERT_EQ(contents.assets.size(), 2u + favouritesExpected);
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
      for (const auto& resource : asset->resources()) EXPECT_TRUE(fs::exists(resource.path)) << resource.path;
      if (asset->isFavorite()) {
        ++favourites;
        EXPECT_NE(asset->localIdentifier(), inAlbum[0]->localIdentifier());
        EXPECT_NE(asset->localIdentifier(), inAlbum[1]->localIdentifier());
      }
    }
    EXPECT_EQ(favourites, favouritesExpected);
  }
};

// What one change wrote can be read from the index's main file alone, without its log.
TEST_F(LibraryIndexDamageTest, AChangeIsInTheIndexFileItself) {
  const auto copy = fs::path(home_.path()) / "index-alone.sqlite";
  fs::copy_file(index(), copy);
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

// A change whose log is not folded in yet, because another process reads the index, keeps its favourite mark
// when the process is killed then and the log is lost with it.
TEST_F(LibraryIndexDamageTest, AMarkSurvivesAKillWhileAReaderHoldsTheLogAndTheLogIsLost) {
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(index().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM assets;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  LibraryStore::shared().setInterruptionForTesting(LibraryStore::Interruption::whileFolding);
  perform([] { saveFavourite(); });
  LibraryStore::shared().setInterruptionForTesting(LibraryStore::Interruption::none);
  // The reader ends after the kill: what it would fold in is lost with the log.
  const auto left = onDisk({""});
  sqlite3_close(reader);
  leaveOnly(left);

  auto contents = PhotoLibrary::contents();
  ASSERT_EQ(contents.assets.size(), 2u);
  std::size_t favourites = 0;
  for (const auto& asset : contents.assets) favourites += asset->isFavorite() ? 1 : 0;
  EXPECT_EQ(favourites, 1u);
}

// A refusal that passes (busy, locked, a lost lock race, a full disk, no permission, no memory) leaves the
// index as it is for a later opening; any other refusal of a file that is there is damage, moved aside and
// rebuilt.
TEST_F(LibraryIndexDamageTest, AnIndexIsMovedAsideOnlyForARefusalThatDoesNotPass) {
  saveMore();
  struct Case {
    const char* name;
    int code;
    int systemErrno;
    bool damaged;
  };
  const std::vector<Case> cases{
      {"busy", SQLITE_BUSY, 0, false},
      {"locked", SQLITE_LOCKED, 0, false},
      {"lock race lost", SQLITE_PROTOCOL, 0, false},
      {"full", SQLITE_FULL, ENOSPC, false},
      {"no permission", SQLITE_PERM, 0, false},
      {"read-only", SQLITE_READONLY, EROFS, false},
      {"cannot open", SQLITE_CANTOPEN, EACCES, false},
      {"disk full while writing", SQLITE_IOERR_WRITE, ENOSPC, false},
      {"no memory", SQLITE_NOMEM, 0, false},
      {"read error", SQLITE_IOERR_READ, EIO, true},
      {"unknown format", SQLITE_ERROR, 0, true},
      {"damaged", SQLITE_CORRUPT, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    endAbruptly();
    LibraryStore::shared().refuseNextOpeningForTesting(c.code, c.systemErrno);
    const std::size_t asideBefore = indexesMovedAside();
    foundation::ConsoleCapture console;
    const bool listed = !LibraryStore::shared().albums().empty();
    EXPECT_EQ(listed, c.damaged);
    EXPECT_EQ(console.contains("moved aside"), c.damaged);
    EXPECT_EQ(console.contains("cannot open the library index"), !c.damaged);
    EXPECT_EQ(indexesMovedAside(), asideBefore + (c.damaged ? 1 : 0));
    expectEverythingInPlace();
  }
}

struct IndexDamage {
  const char* name;
  void (*apply)(const fs::path& photos);
};

void PrintTo(const IndexDamage& damage, std::ostream* out) { *out << damage.name; }

const IndexDamage kIndexDamages[] = {
    {"log_deleted",
     [](const fs::path& photos) {
       fs::remove(indexFile(photos, "-wal"));
       fs::remove(indexFile(photos, "-shm"));
     }},
    {"log_cut", [](const fs::path& photos) { cut(indexFile(photos, "-wal")); }},
    {"log_garbled", [](const fs::path& photos) { garble(indexFile(photos, "-wal"), 32); }},
    {"index_deleted", [](const fs::path& photos) { fs::remove(indexFile(photos)); }},
    {"index_cut", [](const fs::path& photos) { cut(indexFile(photos)); }},
    {"index_header_garbled", [](const fs::path& photos) { garble(indexFile(photos), 0); }},
    {"index_schema_format_unknown", garbleSchemaFormat},
    {"index_pages_garbled",
     [](const fs::path& photos) { garble(indexFile(photos), fs::file_size(indexFile(photos)) / 2); }},
    {"file_name_garbled_beside_its_index", garbleNameBesideItsIndex},
    {"index_and_log_deleted",
     [](const fs::path& photos) {
       for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(indexFile(photos, suffix));
     }},
    {"album_record_garbled", [](const fs::path& photos) { garble(photos / "Albums.json", 0); }},
};

// Each damage from a library of its own: one case's launches must not mend what the next case needs.
class LibraryIndexDamageCaseTest : public LibraryIndexDamageTest,
                                   public testing::WithParamInterface<IndexDamage> {};

TEST_P(LibraryIndexDamageCaseTest, EveryPhotoComesBackInItsAlbumWhateverHappenedToTheIndexOrItsLog) {
  saveMore();
  endAbruptly();
  GetParam().apply(photosDir());
  for (int launch = 1; launch <= 3; ++launch) {
    SCOPED_TRACE(launch);
    expectEverythingInPlace();
    endAbruptly();
  }
  // And the library takes new photos again.
  ASSERT_TRUE(perform([] { saveFavourite(); }).success);
  endAbruptly();
  expectEverythingInPlace(2);
}

INSTANTIATE_TEST_SUITE_P(Damages, LibraryIndexDamageCaseTest, testing::ValuesIn(kIndexDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
