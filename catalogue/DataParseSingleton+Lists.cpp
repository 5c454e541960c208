/*
 * Builds the wallpaper list a screen shows from the catalogue snapshot in user defaults, and keeps
 * the record of shown ids and the favourites. updateCurrentArray is the entry point. It reloads
 * and filters the catalogue, picks the secret wallpaper and fills currentWallpappers_ by section:
 * 0 for the fixed lists, 10 for top lists, 500 for nothing, any other for a category. It then
 * inserts promos and the secret and posts kImagesLoadedNotification. Lists replaced on the way are
 * freed on a background queue by RetiredLists. Shown ids live as one array under
 * kWallpapersIsShowed and are read and rewritten whole on each change.
 */
#include <algorithm>
#include <cctype>
#include <limits>
#include <unordered_set>

#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"

namespace tesvane {

namespace {

constexpr const char* kWallpapersIsShowed = "kWallpapersIsShowed";
constexpr const char* kFavoriteWallpappers = "kFavoriteWallpappers";
constexpr const char* kLegacyFavorites = "favoritesArr";
constexpr const char* kSaveToICloud = "kSaveToICloud";
constexpr const char* kICloudFavorites = "favorite";
constexpr std::size_t kTopListLength = 100;
constexpr std::int64_t kPromoFirstPassLastPosition = 4;
constexpr std::int32_t kSecretWallpaperIndex = 4;
constexpr double kLegacyFavoritesDelay = 0.5;

// Entries that are not text are skipped; a missing array gives an empty list.
std::vector<std::string> shownIds() {
  std::vector<std::string> ids;
  if (auto stored = foundation::UserDefaults::standard().arrayForKey(kWallpapersIsShowed)) {
    ids.reserve(stored->size());
    for (const auto& id : *stored) {
      if (id.isString()) ids.push_back(id.string());
    }
  }
  return ids;
}

void storeShownIds(const std::vector<std::string>& ids) {
  foundation::Value::Array stored(ids.begin(), ids.end());
  auto& defaults = foundation::UserDefaults::standard();
  defaults.setObject(foundation::Value(std::move(stored)), kWallpapersIsShowed);
  defaults.synchronize();
}

double sortValue(const WallpaperRecord& record, const std::string& key) { return record.doubleForKey(key); }

// Holds the lists a build replaces and lets them go on a background queue: freeing thousands of records is a
// good part of a build, and nothing on the main thread waits for it.
class RetiredLists {
 public:
  // Both lists go into one shared vector, so the destructor hands them off with a single capture.
  RetiredLists(std::shared_ptr<WallpaperRecords> catalogue, std::shared_ptr<WallpaperRecords> current)
      : lists_(std::make_shared<std::vector<std::shared_ptr<WallpaperRecords>>>(
            std::vector<std::shared_ptr<WallpaperRecords>>{std::move(catalogue), std::move(current)})) {}
  RetiredLists(const RetiredLists&) = delete;
  RetiredLists& operator=(const RetiredLists&) = delete;
  // The references leave with the block. A list another holder still uses is not freed, only this
  // reference to it is dropped.
  ~RetiredLists() {
    foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::Background).async([lists = lists_] {
      lists->clear();
    });
  }

 private:
  std::shared_ptr<std::vector<std::shared_ptr<WallpaperRecords>>> lists_;
};

// The secret wallpaper a build of this catalogue chooses: the first secret record, while the remote switch
// is 1.
WallpaperRecordPtr secretChosenFrom(const WallpaperRecords& catalogue) {
  for (const auto& record : catalogue) {
    if (!record->isSecretWallpaper()) continue;
    // The switch is read at the first secret record, so the result is that record when the switch
    // is 1 and none otherwise.
    const std::int64_t enabled =
        getRemoteConfigValueWithKey(FirRemoteConfigConstants::secret_wallpaper_key(),
                                    FirRemoteConfigConstants::secret_wallpaper_default(), false);
    if (enabled == 1) return record;
  }
  return nullptr;
}

}  // namespace

// Each record is moved into a pair with its key and moved back after sorting, so ties keep their
// input order. Example: keys 3, 5, 3 descending give 5, 3, 3, with the two 3s in their original
// order.
void DataParseSingleton::sortRecords(WallpaperRecords& records, const SortDescriptor& descriptor) {
  // Keys are read once, not at every comparison.
  std::vector<std::pair<double, WallpaperRecordPtr>> keyed;
  keyed.reserve(records.size());
  for (auto& record : records) keyed.emplace_back(sortValue(*record, descriptor.key), std::move(record));
  if (descriptor.ascending) {
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  } else {
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
  }
  for (std::size_t i = 0; i < records.size(); ++i) records[i] = std::move(keyed[i].second);
}

void DataParseSingleton::updateCurrentArray(foundation::IndexPath indexPath, const Sender& sender) {
  TESVANE_ASSERT_MAIN_THREAD();
  const foundation::IndexPath previousPath = lastCategoryIndexPath();
  // A changed path tells the screen to scroll to the top; selecting the same path again keeps its
  // place.
  const bool scrollToFirst = !(indexPath == previousPath);
  // A category row past the list (a stale watch, a deep link or a list that shrank) selects nothing: the
  // list shown stays; the path is recorded, as every path passed is.
  const bool isCategory = indexPath.section != 0 && indexPath.section != 10 && indexPath.section != 500;
  if (isCategory && (indexPath.row < 0 || !allCategories_ ||
                     static_cast<std::size_t>(indexPath.row) >= allCategories_->size())) {
    setLastCategoryIndexPath(indexPath);
    return;
  }
  // Made before any list is replaced, so the old catalogue and list stay alive until this call
  // ends and are then released off the main thread.
  const RetiredLists retired(allWallpapers_, currentWallpappers_);
  setLastCategoryIndexPath(indexPath);
  sendTimeQuery();
  // The catalogue is rebuilt from the stored snapshot on each selection, so country and release
  // filters are applied anew.
  reloadCatalogueFromSnapshot();
  const SortDescriptor byOrder{"order", false};
  chooseLastSecretWallpaper();

  if (indexPath.section == 0) {
    switch (indexPath.row) {
      case 0:
        // With a sender the popup takes over and the rest of this selection runs on the list shown until
        // then; a copy, so a screen holding that list keeps what it shows until it is told.
        if (showNewWallpapers(sender, byOrder) && currentWallpappers_) {
          currentWallpappers_ = std::make_shared<WallpaperRecords>(*currentWallpappers_);
        }
        break;
      case 1:
        showAllWallpapers(byOrder);
        break;
      case 2:
        currentCategoryId_ = "2";
        showTop100Wallpapers("kTop100", foundation::Value());
        break;
      case 4: {
        // Kept so a refused selection can restore both the path and the category id.
        const std::string previousCategoryId = currentCategoryId_;
        if (showFavoriteWallpapers(sender, byOrder)) {
          // Nothing to show: the popup says so and the previous list stays the selected one.
          setLastCategoryIndexPath(previousPath);
          currentCategoryId_ = previousCategoryId;
          return;
        }
        break;
      }
      // Other rows return before promos and the notification, after the path is recorded and the
      // catalogue reloaded.
      default:
        return;
    }
  } else if (indexPath.section == 10) {
    std::optional<std::string> key;
    if (indexPath.row == 0) {
      // When the key part is missing, the suffix is empty and the stored list is looked up under
      // the bare prefix.
      key =
          "kTop100Year_" + TopManager::returnKey(2, foundation::Value::Dictionary{{"year", 1}}).value_or("");
    } else if (indexPath.row == 1) {
      key = "kTop100Month_" +
            TopManager::returnKey(1, foundation::Value::Dictionary{{"month", 1}}).value_or("");
    } else if (indexPath.row >= 2 && indexPath.row <= 9) {
      // Rows 2 to 9 pass regions 1 to 8.
      key = TopManager::getTableNameFromRegion(static_cast<std::int32_t>(indexPath.row - 1)) + "_" +
            TopManager::returnKey(0, std::nullopt).value_or("");
    }
    // Rows past 9 keep the current list and post nothing.
    if (!key) return;
    currentWallpappers_ = std::make_shared<WallpaperRecords>(storedTopList(*key));
    // An empty stored top list falls back to the catalogue's 100 most saved records.
    if (currentWallpappers_->empty()) showStaticTop();
  } else if (indexPath.section == 500) {
    // Section 500 changes no list and posts nothing, though the catalogue was already reloaded
    // above.
    return;
  } else {
    // The row was range-checked at the top, so this index is within the categories.
    const WallpaperRecordPtr category = (*allCategories_)[static_cast<std::size_t>(indexPath.row)];
    currentCategoryId_ = category->objectId();
    const std::string id = lowercaseString(category->objectId());
    auto list = std::make_shared<WallpaperRecords>();
    // An empty id (a damaged snapshot) is in every text; it names no wallpaper.
    for (const auto& record : *allWallpapers_) {
      const std::string* categories = record->categories();
      // Matched as a lower-case substring of the record's category text, so the id "ab" also
      // matches text holding "abc".
      if (!id.empty() && categories && lowercaseString(*categories).find(id) != std::string::npos) {
        list->push_back(record);
      }
    }
    sortRecords(*list, byOrder);
    currentWallpappers_ = std::move(list);
  }

  placePromosAndSecret(indexPath);
  foundation::NotificationCenter::defaultCenter().postNotificationName(kImagesLoadedNotification,
                                                                       scrollToFirst);
}

// The catalogue is read under a versioned key, and country and release filtering happen before the
// member is replaced.
void DataParseSingleton::reloadCatalogueFromSnapshot() {
  auto restored = std::make_shared<WallpaperRecords>(storedRecords(versionedKey(defaultskeys::kSaveAll)));
  removeUnAvailebleObjects(*restored);
  allWallpapers_ = std::move(restored);
}

// Only a found secret replaces the kept one, so with the switch off the earlier choice stays. It
// is written under atomicMutex_.
void DataParseSingleton::chooseLastSecretWallpaper() {
  if (auto chosen = secretChosenFrom(*allWallpapers_)) {
    std::lock_guard<std::mutex> lock(atomicMutex_);
    lastSecretWallpaper_ = std::move(chosen);
  }
}

// Promos go only into rows 0 and 1 of section 0, on non-pad screens whose longer side is at least
// 568.
bool DataParseSingleton::isEligibleForPromos(foundation::IndexPath indexPath) const {
  if (indexPath.section != 0 || (indexPath.row != 0 && indexPath.row != 1)) return false;
  const DeviceMeasures device = deviceMeasures();
  return device.idiom != 1 && device.longerSide >= 568;
}

void DataParseSingleton::placePromosAndSecret(foundation::IndexPath indexPath) {
  WallpaperRecords candidates;
  const bool eligible = isEligibleForPromos(indexPath) && promoWallpapers_;
  // Row 1 takes every promo; row 0 takes only promos not yet shown.
  if (eligible) {
    if (indexPath.row == 1) {
      candidates = *promoWallpapers_;
    } else {
      const std::vector<std::string> shown = shownIds();
      const std::unordered_set<std::string> shownSet(shown.begin(), shown.end());
      for (const auto& promo : *promoWallpapers_) {
        if (!shownSet.count(promo->objectId())) candidates.push_back(promo);
      }
    }
  }
  auto positionOf = [](const WallpaperRecord& promo) -> std::int64_t {
    // Held to what a list index can take: a larger place would wrap round to the front instead of landing
    // before the last record.
    return std::clamp<std::int64_t>(promo.integerForKey("position"),
                                    std::numeric_limits<std::int32_t>::min() + std::int64_t{1},
                                    std::numeric_limits<std::int32_t>::max());
  };
  // First pass, in list order: positions are one-based, so 1 goes to index 0. The pass stops at
  // the first promo whose position is above 4.
  for (const auto& promo : candidates) {
    const std::int64_t position = positionOf(*promo);
    if (position > kPromoFirstPassLastPosition) break;
    insertWallpaperToPosition(static_cast<std::int32_t>(position - 1), promo);
  }
  // Only the secret this build chose, and only where the list holds that catalogue record itself (not a top
  // list's copy of it): the one kept from an earlier build, with the switch now off, stays where the order
  // puts it.
  const WallpaperRecordPtr secret = secretChosenFrom(*allWallpapers_);
  // A secret already shown is left where the sort put it.
  if (secret && currentWallpappers_ && !isWallpapersShowed(secret->objectId())) {
    const auto inList =
        std::find_if(currentWallpappers_->begin(), currentWallpappers_->end(),
                     [&](const WallpaperRecordPtr& r) { return r->objectId() == secret->objectId(); });
    if (inList != currentWallpappers_->end() && *inList == secret)
      insertWallpaperToPosition(kSecretWallpaperIndex, secret);
  }
  // Runs after the secret is placed, so positions above 4 count in a list that already has the
  // secret at index 4.
  for (const auto& promo : candidates) {
    const std::int64_t position = positionOf(*promo);
    if (position > kPromoFirstPassLastPosition)
      insertWallpaperToPosition(static_cast<std::int32_t>(position - 1), promo);
  }
}

// An index out of range, or negative, means the last slot: length 10 with index 30 gives 9. Every
// pointer equal to the wallpaper is removed first, then the index is clamped to the shorter list.
// An empty list is left unchanged.
void DataParseSingleton::insertWallpaperToPosition(std::int32_t index, const WallpaperRecordPtr& wallpaper) {
  if (!currentWallpappers_) return;
  WallpaperRecords& list = *currentWallpappers_;
  std::int64_t at = index;
  const auto length = static_cast<std::int64_t>(list.size());
  if (at >= length || at < 0) at = length - 1;
  if (at < 0) return;
  list.erase(std::remove(list.begin(), list.end(), wallpaper), list.end());
  at = std::min<std::int64_t>(at, static_cast<std::int64_t>(list.size()));
  list.insert(list.begin() + at, wallpaper);
}

bool DataParseSingleton::showNewWallpapers(const Sender& sender, const SortDescriptor& descriptor) {
  // Until an id has been recorded, row 0 lists the whole catalogue; after that, only records whose
  // ids are not recorded.
  currentCategoryId_ = "0";
  auto& defaults = foundation::UserDefaults::standard();
  if (!defaults.arrayForKey(kWallpapersIsShowed)) {
    auto list = std::make_shared<WallpaperRecords>(*allWallpapers_);
    sortRecords(*list, descriptor);
    currentWallpappers_ = std::move(list);
    return false;
  }
  const std::vector<std::string> shown = shownIds();
  const std::unordered_set<std::string> shownSet(shown.begin(), shown.end());
  auto unseen = std::make_shared<WallpaperRecords>();
  for (const auto& record : *allWallpapers_) {
    if (!shownSet.count(record->objectId())) unseen->push_back(record);
  }
  if (!unseen->empty()) {
    sortRecords(*unseen, descriptor);
    currentWallpappers_ = std::move(unseen);
    return false;
  }

  // Everything has been seen, so the selection moves to row 1. With a sender, a splash appears and
  // true tells the caller to keep its list; the splash's callback reruns the selection for
  // whatever path is current then.
  setLastCategoryIndexPath({0, 1});
  if (sender) {
    std::weak_ptr<DataParseSingleton> weak = weak_from_this();
    std::weak_ptr<uikit::ViewController> weakSender = sender;
    createSplash("NoAllWallpapers", sender, [weak, weakSender](std::int64_t, const std::shared_ptr<void>&) {
      if (auto self = weak.lock()) self->updateCurrentArray(self->lastCategoryIndexPath(), weakSender.lock());
    });
    return true;
  }
  // Without a sender, row 1 is selected at once inside this call. The outer call then goes on with
  // its own row-0 path, placing promos and posting again.
  updateCurrentArray({0, 1}, nullptr);
  return false;
}

void DataParseSingleton::showAllWallpapers(const SortDescriptor& descriptor) {
  currentCategoryId_ = "1";
  auto list = std::make_shared<WallpaperRecords>(*allWallpapers_);
  sortRecords(*list, descriptor);
  currentWallpappers_ = std::move(list);
}

void DataParseSingleton::showTop100Wallpapers(const std::string& key, const foundation::Value& /*params*/) {
  // Weeks come from the local Gregorian calendar. When this week's list is empty, earlier weeks
  // are tried, going from week 1 to week 52 of the year before.
  const foundation::Calendar calendar = foundation::Calendar::gregorian(foundation::TimeZone::local());
  const foundation::Date now = foundation::Date::now();
  const auto parts = calendar.components(
      foundation::CalendarUnit::WeekOfYear | foundation::CalendarUnit::YearForWeekOfYear, now);
  std::int64_t week = parts.weekOfYear.value_or(0);
  std::int64_t year = parts.yearForWeekOfYear.value_or(0);
  auto storageKey = [&] { return key + "_" + TopManager::weekKey(week, year); };

  WallpaperRecords list = storedTopList(storageKey());
  while (list.empty()) {
    if (week == 1) {
      week = 52;
      --year;
    } else {
      --week;
    }
    auto stored = foundation::UserDefaults::standard().objectForKey(storageKey());
    // Stops at the first week with nothing stored; a stored list that converts to no records keeps
    // the search going.
    if (!stored) break;
    list = convertArrayBack(std::move(*stored));
  }
  // Only the first 100 records are kept.
  if (list.size() > kTopListLength) list.resize(kTopListLength);
  if (list.empty()) {
    showStaticTop();
    return;
  }
  currentWallpappers_ = std::make_shared<WallpaperRecords>(std::move(list));
}

void DataParseSingleton::showStaticTop() {
  auto list = std::make_shared<WallpaperRecords>(*allWallpapers_);
  // Sorted by the catalogue's save counts, largest first.
  sortRecords(*list, {"savesCount", false});
  if (list->size() > kTopListLength) list->resize(kTopListLength);
  currentWallpappers_ = std::move(list);
}

bool DataParseSingleton::showFavoriteWallpapers(const Sender& sender, const SortDescriptor& /*descriptor*/) {
  currentCategoryId_ = "4";
  // Favourites come from the local store as stored; the descriptor is not applied.
  WallpaperRecords favorites = storedRecords(kFavoriteWallpappers);
  if (!favorites.empty()) {
    currentWallpappers_ = std::make_shared<WallpaperRecords>(std::move(favorites));
    return false;
  }
  // True means there is nothing to show, whether or not a splash could be shown.
  if (sender) createSplash("NoFavorites", sender, [](std::int64_t, const std::shared_ptr<void>&) {});
  return true;
}

WallpaperRecords DataParseSingleton::storedTopList(const std::string& key) const {
  return storedRecords(key);
}

// A record's question about the catalogue lives with the catalogue, so the record type alone links without
// it.
bool WallpaperRecord::isLastSecretUnviewedWallpaper() const {
  // A record without an id never matches.
  if (objectId_.empty()) return false;
  auto catalogue = DataParseSingleton::sharedManager();
  auto secret = catalogue->lastSecretWallpaper();
  return secret && secret->objectId() == objectId_ && !catalogue->isWallpapersShowed(objectId_);
}

// An id other than the current secret's counts as shown. Only the secret itself is looked up in
// the stored list, and with no secret each id is looked up.
bool DataParseSingleton::isWallpapersShowed(const std::string& objectId) const {
  const WallpaperRecordPtr secret = lastSecretWallpaper();
  if (secret && secret->objectId() != objectId) return true;
  const std::vector<std::string> shown = shownIds();
  return std::find(shown.begin(), shown.end(), objectId) != shown.end();
}

// The last id is noted even when it was already recorded. Returns true only when the stored list
// grew.
bool DataParseSingleton::addShowedWallpaper(const std::string& objectId) {
  if (objectId.empty()) return false;
  lastShowedWallpaperId_ = objectId;
  std::vector<std::string> shown = shownIds();
  if (std::find(shown.begin(), shown.end(), objectId) != shown.end()) return false;
  shown.push_back(objectId);
  storeShownIds(shown);
  return true;
}

void DataParseSingleton::removeShowedWallpaper(const std::string& objectId) {
  removeShowedWallpapers({objectId});
}

void DataParseSingleton::removeShowedWallpapers(const std::vector<std::string>& objectIds) {
  if (objectIds.empty()) return;
  for (const auto& id : objectIds) foundation::print("remove showed wallpaper " + id);
  const std::unordered_set<std::string> removed(objectIds.begin(), objectIds.end());
  std::vector<std::string> shown = shownIds();
  shown.erase(
      std::remove_if(shown.begin(), shown.end(), [&](const std::string& id) { return removed.count(id); }),
      shown.end());
  storeShownIds(shown);
}

void DataParseSingleton::updateKeyValuePairs(const foundation::Notification& notification) {
  foundation::print("data from iCloud");
  auto& defaults = foundation::UserDefaults::standard();
  // Acts only when iCloud saving is on, and only for server changes or the initial sync; other
  // reasons are ignored.
  if (!defaults.boolForKey(kSaveToICloud)) return;
  const foundation::Value* reason =
      notification.userInfo.find(icloud::kUbiquitousKeyValueStoreChangeReasonKey);
  if (!reason || !reason->isNumber()) return;
  const std::int64_t why = reason->integerValue();
  if (why != icloud::ServerChange && why != icloud::InitialSyncChange) return;

  const foundation::Value* changed =
      notification.userInfo.find(icloud::kUbiquitousKeyValueStoreChangedKeysKey);
  // Local favourites are replaced only when the changed keys include the favourites key.
  const bool favoritesChanged =
      changed && std::find(changed->array().begin(), changed->array().end(),
                           foundation::Value(kICloudFavorites)) != changed->array().end();
  if (favoritesChanged) {
    auto value = icloud::UbiquitousKeyValueStore::defaultStore().objectForKey(kICloudFavorites);
    // Only a favourites list replaces the local one; anything else would wipe it.
    if (value && isConvertedArray(*value)) {
      defaults.setObject(*value, kFavoriteWallpappers);
      defaults.synchronize();
    } else {
      foundation::print("iCloud favorites ignored: not a favorites list");
    }
  }
  // The favourites screen is refreshed from the local store even when this change left favourites
  // untouched.
  if (currentCategoryId_ == "4") {
    currentWallpappers_ =
        std::make_shared<WallpaperRecords>(convertArrayBack(defaults.objectForKey(kFavoriteWallpappers)));
    foundation::NotificationCenter::defaultCenter().postNotificationName(kImagesLoadedNotification, true);
  }
}

// Moves the old id list to the new format once. Nothing happens without an old list or when a new
// one exists; an empty or non-array old list is just removed.
void DataParseSingleton::convertOldFavoritesToNew() {
  auto& defaults = foundation::UserDefaults::standard();
  const auto legacy = defaults.objectForKey(kLegacyFavorites);
  if (!legacy || defaults.objectForKey(kFavoriteWallpappers)) return;

  const foundation::Value::Array* ids = legacy->ifArray();
  if (!ids || ids->empty()) {
    defaults.removeObjectForKey(kLegacyFavorites);
    defaults.synchronize();
    return;
  }
  std::unordered_set<std::string> wanted;
  for (const auto& id : *ids) {
    if (id.isString()) wanted.insert(id.string());
  }
  WallpaperRecords favorites;
  // Ids missing from the current catalogue are dropped, and the favourites follow catalogue order.
  for (const auto& record : *allWallpapers_) {
    if (wanted.count(record->objectId())) favorites.push_back(record);
  }
  // The records are captured by value, so the block runs even if the catalogue is rebuilt during
  // the delay.
  foundation::DispatchQueue::main().asyncAfter(kLegacyFavoritesDelay, [favorites] {
    auto& store = foundation::UserDefaults::standard();
    // The old list goes only once the new one is stored, and never over favourites written meanwhile.
    if (!store.objectForKey(kFavoriteWallpappers))
      store.setObject(convertArray(favorites), kFavoriteWallpappers);
    store.removeObjectForKey(kLegacyFavorites);
    store.synchronize();
  });
}

}  // namespace tesvane
