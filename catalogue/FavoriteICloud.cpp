/*
 * Holds the favourites list in memory under one recursive lock and keeps it in step with the
 * standard defaults. Each public call refreshes first, re-reading storage when nothing is loaded
 * or when the key's change stamp differs from the one recorded at the last read or write. Edits
 * update the list and the id set together. Only toggle and save write back, and toggle reports to
 * analytics after releasing the lock.
 */
#include "catalogue/FavoriteICloud.h"

#include <algorithm>

#include "catalogue/DataParseSingleton.h"
#include "catalogue/FirUserProperties.h"
#include "catalogue/FirebaseAnalyticsSender.h"
#include "catalogue/Logger.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"

namespace tesvane {

namespace {

bool hasObjectId(const FavoriteICloud::Record& record) { return record && !record->objectId().empty(); }

bool sameWallpaper(const FavoriteICloud::Record& a, const FavoriteICloud::Record& b) {
  return a && b && a->objectId() == b->objectId();
}

std::string categoriesText(const FavoriteICloud::Record& record) {
  const std::string* categories = record->categories();
  return categories ? *categories : std::string();
}

}  // namespace

FavoriteICloud& FavoriteICloud::shared() {
  // Allocated once and never deleted, so the instance stays valid during static destruction.
  static FavoriteICloud* instance = new FavoriteICloud();
  return *instance;
}

void FavoriteICloud::loadLocked() {
  auto& defaults = foundation::UserDefaults::standard();
  // The stamp first: a write landing in between makes the next call read again, never miss it.
  storedStamp_ = defaults.changeStampForKey(kFavoriteWallpappers);
  auto stored = defaults.objectForKey(kFavoriteWallpappers);
  if (stored && !stored->isArray())
    foundation::print("stored favourites are not a list; starting with none in memory");
  array_ = stored ? DataParseSingleton::convertArrayBack(stored) : std::vector<Record>{};
  listChangedLocked();
}

void FavoriteICloud::listChangedLocked() {
  ids_.clear();
  for (const auto& record : *array_) {
    // Null entries stay in the list but contribute no id.
    if (record) ids_.insert(record->objectId());
  }
}

void FavoriteICloud::refreshLocked() {
  if (!array_ ||
      foundation::UserDefaults::standard().changeStampForKey(kFavoriteWallpappers) != storedStamp_) {
    loadLocked();
  }
}

void FavoriteICloud::saveLocked() {
  if (!array_) {
    // Never store an empty list over favourites that were not read.
    loadLocked();
  }
  foundation::Value snapshot = DataParseSingleton::convertArray(*array_);
  // A conversion that is not a list is stored as an empty list, so the key holds a list after
  // every save.
  if (!snapshot.isArray()) snapshot = foundation::Value::Array{};
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setObject(snapshot, kFavoriteWallpappers);
  // The stamp is taken after this write, so the store's own save is not later taken for an outside
  // change and reloaded.
  storedStamp_ = defaults.changeStampForKey(kFavoriteWallpappers);
  defaults.synchronize();
  // iCloud gets the same snapshot only while the switch is on; with it off, the iCloud copy is
  // left as it was.
  if (defaults.boolForKey(kSaveToICloud)) {
    auto& cloud = icloud::UbiquitousKeyValueStore::defaultStore();
    cloud.setObject(snapshot, kICloudKey);
    if (cloud.synchronize()) foundation::print("---- syncronized OK");
  }
}

std::vector<FavoriteICloud::Record> FavoriteICloud::array() {
  std::lock_guard lock(mutex_);
  refreshLocked();
  return *array_;
}

void FavoriteICloud::setArray(std::vector<Record> array) {
  std::lock_guard lock(mutex_);
  // Taken up to date first, so a later call does not mistake an earlier outside write for a newer one and
  // drop this list in favour of storage.
  refreshLocked();
  array_ = std::move(array);
  // Nothing is saved here; the list reaches storage at the next save or toggle.
  listChangedLocked();
}

void FavoriteICloud::append(const Record& record) {
  if (!hasObjectId(record)) {
    foundation::print("a wallpaper without an object id cannot be a favourite");
    return;
  }
  std::lock_guard lock(mutex_);
  refreshLocked();
  // There is no duplicate check and no save: a record already listed is appended again, while the
  // id set keeps one entry.
  array_->push_back(record);
  ids_.insert(record->objectId());
}

void FavoriteICloud::load() {
  std::lock_guard lock(mutex_);
  loadLocked();
}

bool FavoriteICloud::isFavorite(const Record& record) {
  std::lock_guard lock(mutex_);
  refreshLocked();
  return hasObjectId(record) && ids_.contains(record->objectId());
}

void FavoriteICloud::toggle(const Record& record) {
  std::optional<std::int64_t> added;
  std::size_t count = 0;
  {
    std::lock_guard lock(mutex_);
    // Another writer may have changed the stored list since it was read.
    refreshLocked();
    auto& list = *array_;
    const bool isFavourite = hasObjectId(record) && ids_.contains(record->objectId());
    if (isFavourite) {
      std::erase_if(list, [&](const Record& r) { return sameWallpaper(r, record); });
      ids_.erase(record->objectId());
    } else if (hasObjectId(record)) {
      list.insert(list.begin(), record);
      ids_.insert(record->objectId());
      // The count reported for a new favourite is the list size after the front insert: adding to
      // a list of 4 reports 5.
      added = static_cast<std::int64_t>(list.size());
    } else if (record) {
      foundation::print("a wallpaper without an object id cannot be a favourite");
    }
    // The list is saved even when nothing changed (a null or id-less record), and the count below
    // is still reported.
    saveLocked();
    count = list.size();
  }
  // Reporting happens outside the lock, so the analytics and logging calls never run while the
  // store is held.
  if (added) {
    FirebaseAnalyticsSender::item_favorite(false, categoriesText(record), *added, record->objectId());
    Logger::favoriteAdded(record, *added);
  }
  FirebaseAnalyticsSender::sendUserProperty(std::to_string(count), FirUserProperties::favorites_count);
}

void FavoriteICloud::save() {
  std::lock_guard lock(mutex_);
  saveLocked();
}

void FavoriteICloud::resetForTesting() {
  std::lock_guard lock(mutex_);
  array_.reset();
  ids_.clear();
  // A zero stamp with nothing loaded makes the next call load, whatever the stored stamp is.
  storedStamp_ = 0;
}

}  // namespace tesvane
