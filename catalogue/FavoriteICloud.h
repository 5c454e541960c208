#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/foundation/Value.h"

namespace tesvane {

class WallpaperRecord;

// The user's favourite wallpapers, newest first, kept in the standard user defaults as a snapshot and, while
// the Settings switch "kSaveToICloud" is on, copied whole to the iCloud key "favorite". Other writers change
// the stored list too (the iCloud refresh and arrival, the legacy conversion), so every change re-reads
// storage first and a save never stores an empty list over favourites it has not loaded. Whether storage
// changed is told by the defaults' change stamp, so a call with nothing changed costs a set lookup.
class FavoriteICloud {
 public:
  using Record = std::shared_ptr<WallpaperRecord>;

  static constexpr const char* kFavoriteWallpappers = "kFavoriteWallpappers";
  static constexpr const char* kICloudKey = "favorite";
  static constexpr const char* kSaveToICloud = "kSaveToICloud";

  static FavoriteICloud& shared();

  // The list in memory, loaded from storage on first access.
  std::vector<Record> array();
  // Replaces the list in memory (storage is read first, so the new list is what the next `save` writes).
  void setArray(std::vector<Record> array);
  // Appends through a read-modify-write under the store's lock (the watch link's add).
  void append(const Record& record);

  // Replaces the list in memory with the stored one.
  void load();
  // Adds the record when it is not a favourite (newest first), removes every entry with its object id when it
  // is; saves; reports. A record without an object id is never added.
  void toggle(const Record& record);
  bool isFavorite(const Record& record);
  // Writes the list to storage (and to iCloud while the switch is on).
  void save();

  // Test hook: forget the list in memory (a new process).
  void resetForTesting();

 private:
  FavoriteICloud() = default;
  // Loads when nothing is loaded yet or when storage changed since this store last read or wrote it
  // (another writer changed it).
  void refreshLocked();
  void loadLocked();
  void saveLocked();
  void listChangedLocked();

  std::recursive_mutex mutex_;
  std::optional<std::vector<Record>> array_;
  // The object ids in `array_`.
  std::unordered_set<std::string> ids_;
  // The stored list's change stamp when this store last read or wrote it.
  std::uint64_t storedStamp_ = 0;
};

}  // namespace tesvane
