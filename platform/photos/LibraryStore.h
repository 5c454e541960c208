#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

struct sqlite3;

namespace photos {

// The library on disk under the home's Photos/: resource files in Originals/ and an SQLite index of
// assets, their resources, albums and membership. A commit writes every file first (under a temporary
// name, then renamed into Originals/) and then records everything in one transaction. The names it is
// about to place are listed in a journal first, so the next opening removes exactly what an interrupted
// save left; a file the index does not know is otherwise a photo whose record was lost, and is recorded
// again (a damaged or missing index is rebuilt from the files). Albums, their members and favourite marks,
// which the files cannot tell, are also kept in a small record beside the index (Albums.json, replaced
// whole after each committed change); an opening puts back from it whatever the index lacks. Each change is
// then folded from the index's write-ahead log into its main file, so a lost or damaged log loses nothing.
// An index that exists but cannot be opened and checked is moved aside and rebuilt, unless the cause
// passes (another process, a full disk, permissions, memory).
// Thread-safe; commits of several processes are serialised by a lock file.
class LibraryStore {
 public:
  enum class AssetKind { photo = 1, livePhoto = 2 };

  struct NewResource {
    int type = 1;                           // the resource type number (photo 1, paired video 9)
    std::string sourcePath;                 // copied from this file, or
    std::optional<foundation::Data> bytes;  // written from these bytes
    std::string extension;                  // of the stored file, lower case
    std::string originalFilename;
  };
  struct NewAsset {
    std::string id;
    AssetKind kind = AssetKind::photo;
    bool favorite = false;
    std::string contentIdentifier;  // pairs a Live Photo's still and video; "" for a still photo
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<NewResource> resources;
  };
  struct NewAlbum {
    std::string id;
    std::string title;
  };
  struct Membership {
    std::string albumId;
    std::string assetId;
  };
  struct Changes {
    std::vector<NewAsset> assets;
    std::vector<NewAlbum> albums;
    std::vector<Membership> memberships;
    bool empty() const { return assets.empty() && albums.empty() && memberships.empty(); }
  };

  struct AlbumRow {
    std::string id;
    std::string title;
  };
  struct ResourceRow {
    int type = 0;
    std::string path;  // absolute
    std::string originalFilename;
  };
  struct AssetRow {
    std::string id;
    AssetKind kind = AssetKind::photo;
    bool favorite = false;
    double created = 0;
    std::string contentIdentifier;
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<ResourceRow> resources;
  };

  // Where a commit may be cut short, as a killed process would (tests).
  // `whileFolding`: after the commit, while the fold of its log waits.
  enum class Interruption { none, whileWritingFiles, afterFilesPlaced, beforeCommit, whileFolding };
  // Where the index write of a commit may fail in a process that lives on (tests).
  enum class IndexFailure { none, insert, commit };

  // The store of the current device home (opened again when the home changes).
  static LibraryStore& shared();

  std::optional<foundation::Error> commit(const Changes& changes);
  // In creation order; a title filters by exact title.
  std::vector<AlbumRow> albums(const std::optional<std::string>& title = std::nullopt);
  bool albumExists(const std::string& id);
  bool assetExists(const std::string& id);
  std::vector<AssetRow> assetsInAlbum(const std::string& albumId);
  std::vector<AssetRow> allAssets();
  std::string directory();

  // Test hooks.
  void setInterruptionForTesting(Interruption interruption);
  void setIndexFailureForTesting(IndexFailure failure);
  // Writes of resource files fail as on a full disk once this many bytes of a commit are written (none: off).
  void setWriteLimitForTesting(std::optional<std::uint64_t> bytes);
  // The next opening's check of the index fails with this result code and system error number (0: none).
  void refuseNextOpeningForTesting(int code, int systemErrno = 0);
  // Closes the index, as a process ending; the next use opens (and sweeps) again.
  void closeForTesting();

  LibraryStore() = default;
  ~LibraryStore();
  LibraryStore(const LibraryStore&) = delete;
  LibraryStore& operator=(const LibraryStore&) = delete;

 private:
  bool ensureOpen();
  // `fold`: the log is folded into the main file first (a process ending in order does; a killed one not).
  void close(bool fold = true);
  void checkpoint();
  // The albums, their members and the favourite marks, as the index has them.
  foundation::Value albumRecord();
  void writeAlbumRecord();
  void restoreFromAlbumRecord();
  void sweep(bool indexTrusted);
  std::size_t recordUnknownFiles(const std::set<std::string>& referenced);
  bool rowExists(const char* sql, const std::string& id);
  std::vector<AssetRow> readAssets(const char* sql, const std::string* argument);
  std::optional<foundation::Error> writeFile(const NewResource& resource, const std::string& path,
                                             std::uint64_t& written);

  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::string root_;
  unsigned long generation_ = 0;
  Interruption interruption_ = Interruption::none;
  IndexFailure indexFailure_ = IndexFailure::none;
  std::optional<std::uint64_t> writeLimit_;
  std::optional<std::pair<int, int>> refusal_;
};

class Asset;
// The public form of a stored asset.
std::shared_ptr<Asset> makeAsset(LibraryStore::AssetRow& row);

}  // namespace photos
