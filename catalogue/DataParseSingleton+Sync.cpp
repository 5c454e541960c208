#include <algorithm>
#include <unordered_map>

#include "catalogue/AppServices.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/DefaultsKeys.h"
#include "catalogue/TopManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchWorkItem.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImagePrefetcher.h"
#include "platform/net/NetworkTime.h"
#include "platform/parse/Config.h"
#include "platform/parse/Query.h"

namespace tesvane {

namespace {

constexpr int kCataloguePageSize = 10000;
constexpr double kFirstRetryDelay = 2;
constexpr double kLongestRetryDelay = 60;
constexpr double kStartScreenDelay = 0.7;
constexpr double kDefaultSplashTimeout = 15;

const std::vector<std::string>& catalogueKeys() {
  // "Video" marks a live wallpaper; without it no record would ever play as one.
  static const std::vector<std::string> keys{"savesCount",    "categories",        "order",
                                             "availableFrom", "ipadRetina_RU",     "selectedCountries",
                                             "titles",        "isSecretWallpaper", "Video"};
  return keys;
}

// Each object goes once its record is made: a catalogue answer's objects are several times the size of its
// records, and both at once made the peak of a first sync.
WallpaperRecords recordsOf(parse::Objects&& objects) {
  WallpaperRecords records;
  records.reserve(objects.size());
  for (auto& object : objects) {
    if (object) records.push_back(WallpaperRecord::recordWithParseObject(*object));
    object.reset();
  }
  objects.clear();
  return records;
}

bool sameImageLink(const WallpaperRecord& a, const WallpaperRecord& b) {
  const std::string* first = a.imageLink();
  const std::string* second = b.imageLink();
  if (!first || !second) return first == second;
  return *first == *second;
}

}  // namespace

void DataParseSingleton::loadPromoWallpapers() {
  parse::Query query("PromoWallpapers");
  for (const char* key : {"appName", "wallpaperId", "ipadRetina_RU", "position", "text"})
    query.includeKey(key);
  query.orderByAscending("position");
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  query.findObjectsInBackgroundWithBlock(
      [weak](std::optional<parse::Objects> objects, std::optional<foundation::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (objects) {
          self->promoWallpapers_ = std::make_shared<WallpaperRecords>(recordsOf(std::move(*objects)));
        } else {
          // Answered all the same: the catalogue answer must not wait for entries that will not come.
          if (error) foundation::print("promo wallpapers not loaded: " + error->localizedDescription);
          self->promoWallpapers_ = std::make_shared<WallpaperRecords>();
        }
        if (self->promoIsLastRequest_) self->updateCurrentArray(self->lastCategoryIndexPath(), nullptr);
      });
}

void DataParseSingleton::loadWallpappersWithSkip(std::int64_t skip) { loadWallpappersWithSkip(skip, false); }

void DataParseSingleton::loadWallpappersWithSkip(std::int64_t skip, bool isUpdate) {
  if (pendingRetry_) {
    // This query stands for the one that was waiting to be re-issued.
    pendingRetry_->cancel();
    pendingRetry_.reset();
  }
  if (numberOfEnter_.load() == 0) loadAds();
  numberOfEnter_.fetch_add(1);
  tryToShowInterstitialOnEnter_ = true;
  if (interstitial_ && AppServices::current()->isInterstitialReady(interstitial_))
    checkStartShowInterstitial();
  sendTimeQuery();
  auto& defaults = foundation::UserDefaults::standard();
  const std::string lastUpdateKey = versionedKey("lastUpdate_%@");
  if (defaults.objectForKey(lastUpdateKey) && storedRecords(versionedKey("kSaveAll_%@")).empty()) {
    // Only the records changed since then would come, and they would become the whole catalogue.
    foundation::print(
        "catalogue snapshot unreadable or gone while an update time is stored; loading it in full");
    defaults.removeObjectForKey(lastUpdateKey);
    defaults.synchronize();
  }
  queryCataloguePage(skip, skip, isUpdate, std::make_shared<parse::Objects>());
}

void DataParseSingleton::queryCataloguePage(std::int64_t firstSkip, std::int64_t skip, bool isUpdate,
                                            std::shared_ptr<parse::Objects> earlierPages) {
  parse::Query query("Wallpaper");
  query.setLimit(kCataloguePageSize);
  query.setSkip(static_cast<int>(skip));
  query.selectKeys(catalogueKeys());
  if (auto lastUpdate =
          foundation::UserDefaults::standard().dateForKey(versionedKey(defaultskeys::kLastUpdate))) {
    query.whereKeyGreaterThan("updatedAt", *lastUpdate);
  }
  query.whereKeyExists("availableFrom");
  query.whereKeyExists("order");
  query.orderByDescending("order");
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  query.findAnswerInBackgroundWithBlock(
      [weak, firstSkip, skip, isUpdate, earlierPages](std::optional<parse::Query::FindAnswer> answer,
                                                      std::optional<foundation::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (!answer) {
          if (error) foundation::print("catalogue query failed: " + error->localizedDescription);
          self->catalogueAnswered({}, true, firstSkip, isUpdate);
          return;
        }
        earlierPages->insert(earlierPages->end(), std::make_move_iterator(answer->objects.begin()),
                             std::make_move_iterator(answer->objects.end()));
        // Counted in rows the server sent: a malformed row dropped by the client still took its place in
        // the page, and the rows after it are on the next one.
        if (answer->rowCount >= static_cast<std::size_t>(kCataloguePageSize)) {
          // A full page may not be all: the newest update time is stored only once every page is in.
          self->queryCataloguePage(firstSkip, skip + kCataloguePageSize, isUpdate, earlierPages);
          return;
        }
        self->catalogueAnswered(std::move(*earlierPages), false, firstSkip, isUpdate);
      });
}

void DataParseSingleton::catalogueAnswered(parse::Objects objects, bool failed, std::int64_t skip,
                                           bool isUpdate) {
  // Making records of a large answer, merging them into the stored catalogue and writing it back takes
  // long: it runs on the catalogue's own queue, and only its outcome comes back to main. Answers are
  // handled one after another in the order they came.
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  catalogueQueue_->async([weak, objects = std::move(objects), failed, skip, isUpdate]() mutable {
    auto self = weak.lock();
    if (!self) return;
    std::shared_ptr<MergedAnswer> merged;
    if (!objects.empty()) merged = self->mergeAnswer(recordsOf(std::move(objects)));
    self.reset();
    foundation::DispatchQueue::main().async([weak, merged, failed, skip, isUpdate] {
      if (auto self = weak.lock()) self->catalogueAnswerMerged(merged, failed, skip, isUpdate);
    });
  });
}

void DataParseSingleton::catalogueAnswerMerged(const std::shared_ptr<MergedAnswer>& merged, bool failed,
                                               std::int64_t skip, bool isUpdate) {
  if (merged) {
    allWallpapers_ = merged->catalogue;
    if (merged->cachedCount > 0) {
      // A wallpaper with a new image counts as not yet shown.
      removeShowedWallpapers(merged->changedImageIds);
      if (!lastShowedWallpaperId_.empty()) removeShowedWallpaper(lastShowedWallpaperId_);
    } else {
      std::weak_ptr<DataParseSingleton> weak = weak_from_this();
      foundation::DispatchQueue::main().asyncAfter(kStartScreenDelay, [weak] {
        if (auto self = weak.lock()) self->opaqueBackgroundImageView();
      });
    }
  }

  if (showSplashScreenBeforeAd()) {
    double timeout = kDefaultSplashTimeout;
    if (auto value = parse::Config::currentConfig()->objectForKey("splashScreenTimeoutInSeconds")) {
      timeout = value->doubleValue();
    }
    std::weak_ptr<DataParseSingleton> weak = weak_from_this();
    foundation::DispatchQueue::main().asyncAfter(timeout, [weak] {
      if (auto self = weak.lock()) {
        self->tryToShowInterstitialOnEnter_ = false;
        self->opaqueBackgroundImageView();
      }
    });
  }

  if (topManager_) topManager_->create();

  if (promoWallpapers_) {
    updateCurrentArray(lastCategoryIndexPath(), nullptr);
  } else {
    promoIsLastRequest_ = true;
  }

  if (failed) {
    scheduleCatalogueRetry(skip, isUpdate);
  } else {
    retryDelay_ = 0;
  }
}

void DataParseSingleton::scheduleCatalogueRetry(std::int64_t skip, bool isUpdate) {
  // Offline, an immediate re-issue would spin; back off and let the next success reset the pace.
  retryDelay_ = retryDelay_ == 0 ? kFirstRetryDelay : std::min(retryDelay_ * 2, kLongestRetryDelay);
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  if (pendingRetry_) pendingRetry_->cancel();
  pendingRetry_ = foundation::DispatchWorkItem::make([weak, skip, isUpdate] {
    if (auto self = weak.lock()) {
      self->pendingRetry_.reset();
      self->loadWallpappersWithSkip(skip, isUpdate);
    }
  });
  foundation::DispatchQueue::main().asyncAfter(retryDelay_, pendingRetry_);
}

std::shared_ptr<DataParseSingleton::MergedAnswer> DataParseSingleton::mergeAnswer(
    const WallpaperRecords& records) {
  auto& defaults = foundation::UserDefaults::standard();
  const std::string snapshotKey = versionedKey(defaultskeys::kSaveAll);
  std::optional<foundation::Date> newest;
  for (const auto& record : records) {
    const auto updated = record->updatedAt();
    if (updated && (!newest || *updated > *newest)) newest = updated;
  }
  // Main may write or remove the snapshot meanwhile (a catalogue reset): the merge is stored only onto the
  // snapshot it was made from, else made again from the new one.
  constexpr int kAttempts = 5;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::uint64_t stamp = defaults.changeStampForKey(snapshotKey);
    auto merged = std::make_shared<MergedAnswer>();
    merged->catalogue = std::make_shared<WallpaperRecords>(storedRecords(snapshotKey));
    merged->cachedCount = merged->catalogue->size();
    // Pages asked one after another can repeat a record that moved between them; the catalogue keeps it once.
    mergeRecords(*merged->catalogue, records, merged->changedImageIds);
    if (merged->cachedCount == 0) merged->changedImageIds.clear();
    if (!storeRecords(*merged->catalogue, snapshotKey, stamp)) continue;
    defaults.setObject(foundation::Date::now(), versionedKey("kLastDicDate_%@"));
    // Only once the records are stored: a newest time stored without them would never ask for them again.
    if (newest) defaults.setObject(*newest, versionedKey(defaultskeys::kLastUpdate));
    defaults.synchronize();
    return merged;
  }
  foundation::print(
      "catalogue answer not stored (refused, or the snapshot kept changing); it is asked for again next "
      "time");
  return nullptr;
}

void DataParseSingleton::mergeRecords(WallpaperRecords& catalogue, const WallpaperRecords& answer,
                                      std::vector<std::string>& changedImageIds) {
  std::unordered_map<std::string_view, std::size_t> answerIndex;
  answerIndex.reserve(answer.size());
  for (std::size_t i = 0; i < answer.size(); ++i) answerIndex.emplace(answer[i]->objectId(), i);

  std::vector<bool> placed(answer.size(), false);
  for (auto& record : catalogue) {
    auto found = answerIndex.find(record->objectId());
    if (found == answerIndex.end()) continue;
    const WallpaperRecordPtr& answered = answer[found->second];
    if (!sameImageLink(*record, *answered)) changedImageIds.push_back(answered->objectId());
    record = answered;
    placed[found->second] = true;
  }
  for (std::size_t i = 0; i < answer.size(); ++i) {
    // Only the first of repeated ids in one answer stands for the wallpaper.
    if (placed[i] || answerIndex.find(answer[i]->objectId())->second != i) continue;
    catalogue.push_back(answer[i]);
  }
}

void DataParseSingleton::saveWallpappersDictionary() {
  auto& defaults = foundation::UserDefaults::standard();
  storeRecords(*allWallpapers_, versionedKey(defaultskeys::kSaveAll), std::nullopt);
  defaults.setObject(foundation::Date::now(), versionedKey("kLastDicDate_%@"));
  defaults.synchronize();
}

void DataParseSingleton::loadCategories() {
  parse::Query query("Category");
  query.setLimit(1000);
  query.whereKeyExists("name");
  query.orderByAscending("order");
  const std::string language = foundation::Bundle::main().localizedString("locale");
  query.includeKey(language == "en" ? std::string("name") : language + "Name");
  query.includeKey("name");
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  query.findObjectsInBackgroundWithBlock(
      [weak](std::optional<parse::Objects> objects, std::optional<foundation::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (!objects || objects->empty()) {
          if (error) foundation::print("categories not loaded: " + error->localizedDescription);
          return;
        }
        self->categoriesAnswered(recordsOf(std::move(*objects)));
      });
}

void DataParseSingleton::categoriesAnswered(const WallpaperRecords& records) {
  if (!allCategories_->empty()) {
    // The menu may hold the list object: refill it in place.
    allCategories_->assign(records.begin(), records.end());
  } else {
    allCategories_ = std::make_shared<WallpaperRecords>(records);
    loadImagesForCategories();
  }
  // The snapshot is taken here, on the main thread that owns the list; only the write goes to the
  // background, in answer order.
  auto snapshot = std::make_shared<foundation::Value>(convertArray(*allCategories_));
  const std::string snapshotKey = versionedKey(defaultskeys::kSaveAllCategory);
  const std::string updateKey = versionedKey("lastUpdateCategory_%@");
  const std::string dateKey = versionedKey("kLastCategoryDate_%@");
  categorySnapshotQueue_->async([snapshot, snapshotKey, updateKey, dateKey] {
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setObject(*snapshot, snapshotKey);
    const foundation::Date now = foundation::Date::now();
    defaults.setObject(now, updateKey);
    defaults.setObject(now, dateKey);
    defaults.synchronize();
  });
}

void DataParseSingleton::loadTitiles() {
  parse::Query query("WallpaperTitles");
  query.whereKeyExists("url");
  query.whereKeyExists("isActive");
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  query.findObjectsInBackgroundWithBlock(
      [weak](std::optional<parse::Objects> objects, std::optional<foundation::Error> error) {
        auto self = weak.lock();
        if (!self) return;
        if (!objects) {
          if (error) foundation::print("title badges not loaded: " + error->localizedDescription);
          return;
        }
        WallpaperRecords titles = recordsOf(std::move(*objects));
        self->wallpaperTitles_->insert(self->wallpaperTitles_->end(), titles.begin(), titles.end());
        self->loadImagesForTitles();
      });
}

namespace {

std::vector<std::string> linksOf(const WallpaperRecords& records, const std::string& key) {
  std::vector<std::string> urls;
  for (const auto& record : records) {
    const auto link = record->objectForKey(key);
    if (link && link->isString() && !link->string().empty()) urls.push_back(link->string());
  }
  return urls;
}

}  // namespace

void DataParseSingleton::loadImagesForCategories() { prefetchImageURLs(linksOf(*allCategories_, "iconNew")); }

void DataParseSingleton::loadImagesForTitles() { prefetchImageURLs(linksOf(*wallpaperTitles_, "url")); }

void DataParseSingleton::prefetchImageURLs(const std::vector<std::string>& urls) {
  imagecache::ImagePrefetcher::sharedImagePrefetcher().prefetchURLs(urls);
}

WallpaperRecordPtr DataParseSingleton::getPfobjectWithId(const std::string& objectId) const {
  for (const auto& record : *allWallpapers_) {
    if (record->objectId() == objectId) return record;
  }
  return nullptr;
}

std::string DataParseSingleton::currDateStr() const {
  const foundation::DateFormatter formatter("yyyy'-'MM'-'dd'T'HH':'mm':'ss.SSS'Z'",
                                            foundation::Locale("en_US_POSIX"), foundation::TimeZone::gmt());
  return formatter.stringFromDate(foundation::Date::now());
}

void DataParseSingleton::loadAds() { loadIntersititalAd(); }

void DataParseSingleton::sendTimeQuery() {
  if (networkTime_) networkTime_->sendTimeQuery();
}

}  // namespace tesvane
