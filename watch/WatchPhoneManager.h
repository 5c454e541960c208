#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/DispatchWorkItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/watchconnectivity/Promise.h"
#include "watch/RequestType.h"
#include "watch/WatchMessage.h"
#include "watch/WatchSessionManager.h"

namespace tesvane {

class BasicWallpapperViewController;
class DataParseSingleton;
class WallpaperPagerViewController;

// The phone's side of the watch protocol. It synchronises with the watch once, at the first catalogue load
// after the start (the watch's list and favourites win), mirrors the phone's page, list and unlocks to the
// watch, answers the watch's reads and carries out its commands on the screens. Watch messages are outside
// input: anything it cannot read is dropped with a console line and never answered.
class WatchPhoneManager : public iOSDelegate,
                          public WatchOSDelegate,
                          public std::enable_shared_from_this<WatchPhoneManager> {
 public:
  // How long after a watch-driven scroll the phone keeps its own page changes to itself.
  static constexpr double kEchoWindow = 1.0;
  // When the favourites are asked for after a synchronisation starts.
  static constexpr double kFavoritesDelay = 3.0;
  using RequestType = tesvane::RequestType;

  static std::shared_ptr<WatchPhoneManager> shared();
  // Test hook: a new manager (and session manager); the class-level values back to where a process starts.
  static void resetForTesting();

  WatchPhoneManager();

  const std::shared_ptr<WatchSessionManager>& connectivityHandler() const { return connectivityHandler_; }
  std::int64_t counter() const { return counter_.load(); }
  void setCounter(std::int64_t counter) { counter_.store(counter); }
  bool notFirst() const { return notFirst_.load(); }
  void setNotFirst(bool notFirst) { notFirst_.store(notFirst); }
  std::shared_ptr<DataParseSingleton> singletone() const;

  // The last page row exchanged with the watch, and whether the phone may report its page now. Main queue.
  static std::int64_t lastScrollPosition();
  static void setLastScrollPosition(std::int64_t row);
  static bool canSendScroll();
  static void setCanSendScroll(bool can);

  // Once a process: listen to the watch, start the session, synchronise at the first catalogue load.
  void start();
  bool started() const { return started_.load(); }
  int startCount() const { return startCount_.load(); }

  void unlock();
  // The phone's pager came to rest on `row`: the watch follows, unless it is the row last exchanged or the
  // watch itself just scrolled the phone.
  void pageShownOnPhone(std::int64_t row);
  void updateCategoryFromPhoneWithRow(long row, long section);
  void loadFavotites();
  void synchronizeApps();
  // Fire and forget; a failure is only printed. A scrollTo row is remembered as the last exchanged row.
  void sendMessage(WatchDictionary payload, RequestType request);
  // The watch's reply; follow-up steps run on the main queue. Never settles while the watch cannot be
  // reached.
  watchconnectivity::Promise<WatchDictionary> sendRequest(WatchDictionary payload, RequestType request);
  // Test hook: the last fire-and-forget messages handed to the session, oldest first.
  static constexpr std::size_t kSentMessagesKept = 256;
  std::vector<WatchDictionary> sentMessages() const;
  void clearSentMessages();

  void reset();
  void resetCanScroll();
  // The pager when it is the screen on top of the centre stack.
  std::shared_ptr<WallpaperPagerViewController> getBasicController() const;
  static std::vector<std::string> getObjectsIdFromArray(const WallpaperRecords& records);
  WallpaperRecords recordsForIds(const std::vector<std::string>& ids) const;

  void messageReceived(const std::shared_ptr<watchconnectivity::Session>& session,
                       const WatchDictionary& message, WatchReplyHandler replyHandler) override;

 private:
  void handle(const WatchMessage& message, WatchReplyHandler replyHandler);
  void adoptCurrentList(const WatchDictionary& reply);
  void mergeFavorites(const WatchDictionary& reply);
  void scrollTo(std::int64_t row);
  void changeCategory(std::int64_t row, std::int64_t section);
  // Runs `step` on the main queue with this manager, if it is still there.
  void onMain(std::function<void(WatchPhoneManager&)> step);
  // Sends `reply` from a background-priority global queue.
  static void replyInBackground(WatchReplyHandler replyHandler, WatchDictionary reply);

  const std::shared_ptr<WatchSessionManager> connectivityHandler_;
  std::atomic<std::int64_t> counter_{0};
  std::atomic<bool> notFirst_{false};
  std::atomic<bool> started_{false};
  std::atomic<int> startCount_{0};
  foundation::ObserverToken imagesLoadedObserver_;
  std::shared_ptr<foundation::DispatchWorkItem> pendingResetCanScroll_;
  mutable std::mutex sentMutex_;
  std::vector<WatchDictionary> sent_;
};

}  // namespace tesvane
