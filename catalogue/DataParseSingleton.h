#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/DeviceImageUrl.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/IndexPath.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/net/NetworkTimeDelegate.h"
#include "platform/storekit/StoreProductViewController.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/View.h"

namespace foundation {
class DispatchQueue;
class DispatchWorkItem;
class Timer;
}  // namespace foundation
namespace net {
class NetworkTime;
}
namespace uikit {
class Image;
class ViewController;
}  // namespace uikit
namespace admob {
class NativeAd;
}
namespace parse {
class Object;
}

namespace tesvane {

class CatalogueAdDelegate;
class InterstitialAd;
class LiveWallpaperCache;
class TopManager;

// Posted on the main thread whenever the catalogue or the current list changed; the object is a Boolean
// (YES: back to the first page).
inline constexpr const char* kImagesLoadedNotification = "ImagesLoadedNotification";

// The catalogue every screen uses: wallpapers, categories, title badges and promotional entries from the
// Parse server, their snapshots in the standard user defaults, the current list and the shown ids, device
// image links and the availability filter. One instance per process, created on first use.
//
// The implementation is split by concern: +Snapshots (record lists <-> snapshots), +Sync (server queries and
// the merge), +Lists (the current list and the shown ids), +Availability (image links, the country and
// release-time filter), +Services, +Popups and +Ads (the small services the screens call).
class DataParseSingleton : public net::NetworkTimeDelegate,
                           public storekit::StoreProductViewControllerDelegate,
                           public std::enable_shared_from_this<DataParseSingleton> {
 public:
  // A sort rule: the key and the direction.
  struct SortDescriptor {
    std::string key;
    bool ascending = true;
  };
  // The popup factory's ending block: result code (1 OK, 0 No, 2 Later) and the pressed button.
  using PopupBlock = std::function<void(std::int64_t result, const std::shared_ptr<void>& button)>;
  using Sender = std::shared_ptr<uikit::ViewController>;

  static std::shared_ptr<DataParseSingleton> sharedManager();

  DataParseSingleton();
  ~DataParseSingleton() override;
  DataParseSingleton(const DataParseSingleton&) = delete;
  DataParseSingleton& operator=(const DataParseSingleton&) = delete;

  // Creation: restores the snapshots, starts the category and title loads and creates the top lists.
  // `sharedManager` runs it once; run by hand only on an instance made for a test.
  virtual void init();

  // ---- Properties
  const std::shared_ptr<WallpaperRecords>& allWallpapers() const { return allWallpapers_; }
  void setAllWallpapers(std::shared_ptr<WallpaperRecords> list) { allWallpapers_ = std::move(list); }
  // None until the first list build.
  const std::shared_ptr<WallpaperRecords>& currentWallpappers() const { return currentWallpappers_; }
  void setCurrentWallpappers(std::shared_ptr<WallpaperRecords> list) {
    currentWallpappers_ = std::move(list);
  }
  const std::shared_ptr<WallpaperRecords>& allCategories() const { return allCategories_; }
  void setAllCategories(std::shared_ptr<WallpaperRecords> list) { allCategories_ = std::move(list); }
  // None until the promotional query has answered; ascending "position".
  const std::shared_ptr<WallpaperRecords>& promoWallpapers() const { return promoWallpapers_; }
  void setPromoWallpapers(std::shared_ptr<WallpaperRecords> list) { promoWallpapers_ = std::move(list); }
  const std::shared_ptr<WallpaperRecords>& wallpaperTitles() const { return wallpaperTitles_; }
  void setWallpaperTitles(std::shared_ptr<WallpaperRecords> list) { wallpaperTitles_ = std::move(list); }

  foundation::IndexPath lastCategoryIndexPath() const;
  void setLastCategoryIndexPath(foundation::IndexPath path);
  // "0" New, "1" All, "2" weekly top, "4" Favourites, or a category's object id.
  const std::string& currentCategoryId() const { return currentCategoryId_; }
  void setCurrentCategoryId(std::string id) { currentCategoryId_ = std::move(id); }
  WallpaperRecordPtr lastSecretWallpaper() const;
  // Test hook: the secret wallpaper of the current list without building a list.
  void setLastSecretWallpaperForTesting(WallpaperRecordPtr record);

  const std::shared_ptr<TopManager>& topManager() const { return topManager_; }
  const std::shared_ptr<LiveWallpaperCache>& liveWallpaperCache() const { return liveWallpaperCache_; }
  const std::shared_ptr<InterstitialAd>& interstitial() const { return interstitial_; }
  void setInterstitial(std::shared_ptr<InterstitialAd> ad) { interstitial_ = std::move(ad); }
  // What the ad facades call back: the ads room's adapter forwarding to the ad hooks below, kept as long as
  // this.
  const std::shared_ptr<CatalogueAdDelegate>& adDelegate() const { return adDelegate_; }
  void setAdDelegate(std::shared_ptr<CatalogueAdDelegate> delegate) { adDelegate_ = std::move(delegate); }
  const std::shared_ptr<admob::NativeAd>& lastNativeAppInstallAd() const { return lastNativeAppInstallAd_; }
  void setLastNativeAppInstallAd(std::shared_ptr<admob::NativeAd> ad) {
    lastNativeAppInstallAd_ = std::move(ad);
  }

  std::function<void(std::int64_t)> resultBlock() const;
  void setResultBlock(std::function<void(std::int64_t)> block);
  std::function<void(bool)> rewardLoadingResultBlock() const;
  void setRewardLoadingResultBlock(std::function<void(bool)> block);

  const std::shared_ptr<uikit::Image>& loadScreenImage() const { return loadScreenImage_; }
  void setLoadScreenImage(std::shared_ptr<uikit::Image> image) { loadScreenImage_ = std::move(image); }
  const std::shared_ptr<uikit::Image>& loadScreenImageHorizontal() const {
    return loadScreenImageHorizontal_;
  }
  void setLoadScreenImageHorizontal(std::shared_ptr<uikit::Image> image) {
    loadScreenImageHorizontal_ = std::move(image);
  }
  const std::shared_ptr<foundation::Timer>& timer() const { return timer_; }

  std::int64_t numberOfEnter() const { return numberOfEnter_.load(); }
  void setNumberOfEnter(std::int64_t n) { numberOfEnter_.store(n); }
  bool disableNextInterstitialClose() const { return disableNextInterstitialClose_.load(); }
  void setDisableNextInterstitialClose(bool v) { disableNextInterstitialClose_.store(v); }
  bool isLastOnEnterWasInterstitial() const { return isLastOnEnterWasInterstitial_.load(); }
  void setIsLastOnEnterWasInterstitial(bool v) { isLastOnEnterWasInterstitial_.store(v); }

  // ---- Snapshots (ConvertedArray: [{"className", "id", "values"}])
  static foundation::Value convertArray(const WallpaperRecords& records);
  // Malformed elements are skipped with a console line; anything but an array gives an empty list.
  static WallpaperRecords convertArrayBack(const std::optional<foundation::Value>& converted);
  static WallpaperRecords convertArrayBack(std::optional<foundation::Value>&& converted);
  static WallpaperRecords convertArrayBack(foundation::Value&& converted);
  static WallpaperRecords convertArrayBack(const foundation::Value& converted);
  // The snapshot's JSON text written straight from the records: the text `convertArray(records).toJson()`
  // gives, without the values in between.
  static std::string snapshotJson(const WallpaperRecords& records);
  // The records of the snapshot stored under `key` in the standard defaults, decoded straight from its text
  // (a text the direct reader leaves alone takes the general road, with its console lines).
  static WallpaperRecords restoreStoredSnapshot(const std::string& key);
  // True for an array of well-formed snapshot elements.
  static bool isConvertedArray(const foundation::Value& value);
  // Starts reading the stored catalogue on a worker at launch, while the main thread sets the rest of the app
  // up; the catalogue made on main takes the records over when they were read from the snapshot still stored
  // (and reads the snapshot itself when the worker has not started yet).
  static void prefetchStoredCatalogue();
  // Lets go of a prefetch nobody took (the catalogue existed already).
  static void dropPrefetchedCatalogue();

  // ---- Server loads
  void loadPromoWallpapers();
  void loadWallpappersWithSkip(std::int64_t skip);
  void loadWallpappersWithSkip(std::int64_t skip, bool isUpdate);
  void loadCategories();
  void loadTitiles();
  void loadImagesForCategories();
  void loadImagesForTitles();
  void saveWallpappersDictionary();
  WallpaperRecordPtr getPfobjectWithId(const std::string& objectId) const;
  std::string currDateStr() const;
  void loadAds();

  // The versioned keys of the catalogue caches ("kSaveAll_%@" etc. with the application version).
  static std::string versionedKey(const std::string& format);
  // The merge by object id: answered records replace their namesakes in place, new ones are appended in
  // answer order. Ids whose image link changed are added to `changedImageIds`. Linear in both sizes.
  static void mergeRecords(WallpaperRecords& catalogue, const WallpaperRecords& answer,
                           std::vector<std::string>& changedImageIds);

  // ---- Current list
  void updateCurrentArray(foundation::IndexPath indexPath, const Sender& sender);
  // YES when nothing new was left and the selection was handed to the "NoAllWallpapers" popup.
  bool showNewWallpapers(const Sender& sender, const SortDescriptor& descriptor);
  void showAllWallpapers(const SortDescriptor& descriptor);
  void showTop100Wallpapers(const std::string& key, const foundation::Value& params);
  void showStaticTop();
  // YES when there are no favourites (the current list is left as it was).
  bool showFavoriteWallpapers(const Sender& sender, const SortDescriptor& descriptor);
  void insertWallpaperToPosition(std::int32_t index, const WallpaperRecordPtr& wallpaper);
  bool isWallpapersShowed(const std::string& objectId) const;
  bool addShowedWallpaper(const std::string& objectId);
  void removeShowedWallpaper(const std::string& objectId);
  void updateKeyValuePairs(const foundation::Notification& notification);
  void convertOldFavoritesToNew();
  // Records ordered by a key (missing values count as 0); equal keys keep their order.
  static void sortRecords(WallpaperRecords& records, const SortDescriptor& descriptor);

  // ---- Image links and availability
  std::optional<std::string> imageUrlFromModel(const WallpaperRecordPtr& record);
  std::string addPrefixToLink(const std::string& link, bool isiPhoneXEnabled) const;
  WallpaperRecords& removeUnAvailebleObjects(WallpaperRecords& records);
  WallpaperRecords& removeNextThreeWallpapers(WallpaperRecords& upcoming);
  bool containsKey(const std::string& key, const WallpaperRecordPtr& record) const;
  void loadAndSaveWatchImage(const std::string& objectId);
  void getWatchImageBeforeSave(const std::string& objectId);
  void reportFromDelegate() override;
  // The screen the image links are made for.
  virtual DeviceMeasures deviceMeasures() const;
  const std::shared_ptr<net::NetworkTime>& networkTime() const { return networkTime_; }

  // ---- Services the catalogue calls (store, rating and housekeeping)
  // The App Store's answer about this application: its version and store id (`ok` false when the lookup
  // failed or answered anything but one result).
  struct StoreLookup {
    bool ok = false;
    std::string version;
    std::int64_t trackId = 0;
  };
  // Reads the lookup answer: one request a run, made off the main thread with a short time-out; the answer
  // is kept for the run and every waiting caller gets it on main.
  void lookUpStoreApp(std::function<void(const StoreLookup&)> completion);
  // YES when the server configuration enables the check and the store holds a newer version; NO while the
  // store has not answered yet (the answer is asked for).
  bool needsUpdate();
  // The same, told on main once the store has answered.
  void needsUpdate(std::function<void(bool)> completion);
  // Numeric comparison part by part ("1.10" > "1.9"); missing parts count as 0.
  static int compareVersions(const std::string& a, const std::string& b);
  void showRateIt(const Sender& viewController);
  void openStoreProductViewControllerWithITunesItemIdentifier(std::int64_t itemIdentifier,
                                                              const Sender& viewController);
  void productViewControllerDidFinish(
      const std::shared_ptr<storekit::StoreProductViewController>& controller) override;
  void openEULA(const Sender& viewController);
  void openPrivacy(const Sender& viewController);
  void openURL(const std::string& url, const Sender& viewController);
  // A bounded host look-up on the calling thread (never call it on main).
  virtual bool isNetworkAvailable();
  // The look-up off the main thread; the answer comes on main.
  void isNetworkAvailable(std::function<void(bool)> completion);
  static bool isDarkTheme();
  // The second first-run variant (onboarding screens, and the instructions page after the first save):
  // the build setting "StoreV2IsActive", NO when unset.
  static bool storeV2isActive();
  void startTimer();
  virtual void checkCache();
  virtual void opaqueBackgroundImageView();
  bool showSplashScreenBeforeAd() const;
  bool adsDisabledOnFirebaseServer() const;
  std::int64_t adsDisabledBetweenChangeCategory() const;
  std::int64_t loadThreadCount() const;

  // ---- Popups, alerts and screen images
  virtual void createSplash(const std::string& name, const Sender& sender, PopupBlock block);
  // Labels: [L0] or [L0, L1]; L1 (index 1) comes first. No labels: one "OK" answering 0.
  void alertViewWithTitle(const std::string& title, const std::string& message, const Sender& viewController,
                          const std::vector<std::string>& labels,
                          std::function<void(std::int64_t)> returnBlock);
  // Selectors: tag key ("<pp>") → the action a tap on that segment runs (held as long as `target` lives).
  using AgreeSelectors = std::map<std::string, std::function<void()>>;
  void buildAgreeTextViewFromString(const std::string& text, const std::shared_ptr<uikit::View>& view,
                                    const AgreeSelectors& selectors, const uikit::Font& font,
                                    const uikit::Color& textColor, const uikit::Color& selectedTextColor,
                                    const std::shared_ptr<void>& target);
  std::shared_ptr<uikit::Image> getSplashScreenImage();
  std::shared_ptr<uikit::Image> getLoadScreenImage();
  // Hosts a diagnostic probe found answering (main thread only).
  const std::vector<std::string>& servers() const { return servers_; }
  void addServer(std::string host) { servers_.push_back(std::move(host)); }
  // Adds the image to the photo library as a favourite.
  virtual void saveImage(const std::shared_ptr<uikit::Image>& image);
  // The image itself when it fits both limits (pixels), else a copy scaled to fit both, aspect kept.
  static std::shared_ptr<uikit::Image> scaleImage(const std::shared_ptr<uikit::Image>& image, int maxWidth,
                                                  int maxHeight);

  // ---- Ad hooks
  virtual void loadIntersititalAd();
  virtual void checkStartShowInterstitial();
  virtual void receiveAd();
  virtual void willDissapearAd();
  virtual void didDissapearAd();
  void showSecretWallaper();
  void loadRewardedAd();
  virtual void rewardAdReceived();
  virtual void rewardAdDidFailToLoad();
  virtual void rewardAdUserSaw();
  virtual void rewardAdDidClose();
  bool isNeedShowNonPersonalizedAd() const;
  bool tryToShowInterstitialOnEnter() const { return tryToShowInterstitialOnEnter_; }
  void setTryToShowInterstitialOnEnter(bool v) { tryToShowInterstitialOnEnter_ = v; }
  bool rewardIsAvailable() const { return rewardIsAvailable_; }

  // ---- Test hooks
  // Replaces the process instance (none: the next sharedManager creates a fresh one).
  static void setSharedManagerForTesting(std::shared_ptr<DataParseSingleton> instance);
  // Seconds until the next re-issue of a failed catalogue query (0 when none is pending).
  double catalogueRetryDelay() const { return retryDelay_; }

 protected:
  // Hands image links to the image prefetcher.
  virtual void prefetchImageURLs(const std::vector<std::string>& urls);
  // A plain download of an image (no cache); the completion runs on main, with none on any failure.
  virtual void downloadImage(const std::string& url,
                             std::function<void(std::shared_ptr<uikit::Image>)> completion);
  // A catalogue answer merged into the stored catalogue and stored, off the main thread.
  struct MergedAnswer {
    std::shared_ptr<WallpaperRecords> catalogue;
    std::size_t cachedCount = 0;  // records stored before the answer
    std::vector<std::string> changedImageIds;
  };
  // Runs on the catalogue's answer queue; none when the answer could not be stored.
  virtual std::shared_ptr<MergedAnswer> mergeAnswer(const WallpaperRecords& records);

  // Stores records as the snapshot under `key`; the lists built next share records made from what was
  // written instead of decoding it again. With `expectedStamp`, only while the stored snapshot is still
  // the one of that change stamp. False when nothing was stored.
  virtual bool storeRecords(const WallpaperRecords& records, const std::string& key,
                            std::optional<std::uint64_t> expectedStamp);

 private:
  // One page of the catalogue query at `skip`; `firstSkip` is where the query began, so a failure re-issues
  // the whole query from there.
  void queryCataloguePage(std::int64_t firstSkip, std::int64_t skip, bool isUpdate,
                          std::shared_ptr<std::vector<std::shared_ptr<parse::Object>>> earlierPages);
  void catalogueAnswered(std::vector<std::shared_ptr<parse::Object>> objects, bool failed, std::int64_t skip,
                         bool isUpdate);
  // Back on main: the merged catalogue taken over, then the list builds.
  void catalogueAnswerMerged(const std::shared_ptr<MergedAnswer>& merged, bool failed, std::int64_t skip,
                             bool isUpdate);
  void scheduleCatalogueRetry(std::int64_t skip, bool isUpdate);
  void categoriesAnswered(const WallpaperRecords& records);
  void removeShowedWallpapers(const std::vector<std::string>& objectIds);
  void reloadCatalogueFromSnapshot();
  void chooseLastSecretWallpaper();
  bool isEligibleForPromos(foundation::IndexPath indexPath) const;
  void placePromosAndSecret(foundation::IndexPath indexPath);
  WallpaperRecords storedTopList(const std::string& key) const;
  // The records of the snapshot stored under `key`, decoded once per change of the stored value: list
  // builds share them until the snapshot is written again.
  WallpaperRecords storedRecords(const std::string& key) const;
  void sendTimeQuery();
  static std::string lowercaseString(std::string text);
  foundation::Date availabilityInstant();

  std::shared_ptr<WallpaperRecords> allWallpapers_;
  std::shared_ptr<WallpaperRecords> currentWallpappers_;
  std::shared_ptr<WallpaperRecords> allCategories_;
  std::shared_ptr<WallpaperRecords> promoWallpapers_;
  std::shared_ptr<WallpaperRecords> wallpaperTitles_;
  std::string currentCategoryId_ = "0";
  std::shared_ptr<TopManager> topManager_;
  std::shared_ptr<LiveWallpaperCache> liveWallpaperCache_;
  std::shared_ptr<InterstitialAd> interstitial_;
  std::shared_ptr<CatalogueAdDelegate> adDelegate_;
  std::shared_ptr<admob::NativeAd> lastNativeAppInstallAd_;
  std::shared_ptr<uikit::Image> loadScreenImage_;
  std::shared_ptr<uikit::Image> loadScreenImageHorizontal_;
  std::shared_ptr<foundation::Timer> timer_;
  std::shared_ptr<net::NetworkTime> networkTime_;
  // Category snapshots are written one after another, so an older one never lands after a newer one.
  std::shared_ptr<foundation::DispatchQueue> categorySnapshotQueue_;
  // Catalogue answers are merged and stored here, one after another.
  std::shared_ptr<foundation::DispatchQueue> catalogueQueue_;

  mutable std::mutex atomicMutex_;  // guards the properties whose accessors are atomic
  foundation::IndexPath lastCategoryIndexPath_{0, 0};
  WallpaperRecordPtr lastSecretWallpaper_;
  std::function<void(std::int64_t)> resultBlock_;
  std::function<void(bool)> rewardLoadingResultBlock_;
  std::atomic<std::int64_t> numberOfEnter_{0};
  std::atomic<bool> disableNextInterstitialClose_{false};
  std::atomic<bool> isLastOnEnterWasInterstitial_{false};

  std::string lastShowedWallpaperId_;
  bool tryToShowInterstitialOnEnter_ = false;
  bool rewardIsAvailable_ = false;
  bool promoIsLastRequest_ = false;

  // The App Store lookup, asked once a run.
  std::mutex storeMutex_;
  std::optional<StoreLookup> storeLookup_;
  std::vector<std::function<void(const StoreLookup&)>> storeWaiters_;
  std::shared_ptr<storekit::StoreProductViewController> storeSheet_;

  // Re-issue of a failed catalogue query.
  double retryDelay_ = 0;
  std::shared_ptr<foundation::DispatchWorkItem> pendingRetry_;
  bool initialized_ = false;

  struct DecodedSnapshot {
    std::uint64_t changeStamp = 0;
    std::shared_ptr<const WallpaperRecords> records;
  };
  std::vector<std::string> servers_;
  mutable std::mutex decodedSnapshotsMutex_;
  mutable std::map<std::string, DecodedSnapshot> decodedSnapshots_;
};

}  // namespace tesvane
