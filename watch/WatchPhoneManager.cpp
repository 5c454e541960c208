/*
 * Carries the phone's half of the watch protocol. A process-wide manager is created on the first
 * `shared` call and started once. It registers as the session manager's receiver and, at the first
 * images-loaded notification, pulls the watch's current list and, a little later, its favourites.
 * Incoming messages go through `messageReceived`, are parsed by `WatchMessage::read` and
 * dispatched in `handle`, which moves screen and catalogue work to the main queue and answers
 * reads from a background queue. The last exchanged row and the scroll gate are process-wide
 * atomics shared by `pageShownOnPhone`, `scrollTo` and `reset`, so a watch-driven scroll is not
 * sent back to the watch.
 */
#include "watch/WatchPhoneManager.h"

#include <set>
#include <unordered_map>

#include "browsing/BasicWallpapperViewController.h"
#include "browsing/WallpaperPagerViewController.h"
#include "browsing/WallpapesCollectionView.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FavoriteICloud.h"
#include "menu/CategoriesViewController.h"
#include "menu/MenuIndexPath.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "watch/WatchPagerActions.h"

namespace tesvane {

namespace {

// Function-local statics are built on first use, so the order in which files' statics are
// initialised does not matter.
std::mutex& sharedMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<WatchPhoneManager>& sharedSlot() {
  static std::shared_ptr<WatchPhoneManager> manager;
  return manager;
}

// Written and read on the main queue; atomic so that a stray reader elsewhere sees a whole value.
std::atomic<std::int64_t> gLastScrollPosition{0};
// True outside the echo window: `reset` clears it and a delayed work item sets it again.
std::atomic<bool> gCanSendScroll{true};

// Used only to print incoming messages: wrapping the dictionary in a Value gives its JSON form.
std::string json(const WatchDictionary& d) { return foundation::Value(d).toJson(); }

// Any BasicWallpapperViewController on top of the centre stack, so reads such as the visible row
// work on more screens than the pager-only `getBasicController`. Null when the top screen is of
// another kind.
std::shared_ptr<BasicWallpapperViewController> baseScreen() {
  return std::dynamic_pointer_cast<BasicWallpapperViewController>(AppShell::topCenterViewController());
}

}  // namespace

// Creation happens under the lock, so concurrent first callers share one manager. The manager is
// not started here: `start` must still be called on it.
std::shared_ptr<WatchPhoneManager> WatchPhoneManager::shared() {
  std::lock_guard lock(sharedMutex());
  if (!sharedSlot()) sharedSlot() = std::make_shared<WatchPhoneManager>();
  return sharedSlot();
}

// The session manager is dropped first, so the next manager's constructor takes a fresh one from
// `WatchSessionManager::shared`. The category hook is removed so phone category changes stop
// reaching the discarded manager.
void WatchPhoneManager::resetForTesting() {
  WatchSessionManager::resetForTesting();
  {
    std::lock_guard lock(sharedMutex());
    sharedSlot().reset();
  }
  gLastScrollPosition = 0;
  gCanSendScroll = true;
  CategoriesViewController::setWatchCategoryUpdater(nullptr);
}

// The session manager is captured once, so after `WatchSessionManager::resetForTesting` this
// manager keeps its old one.
WatchPhoneManager::WatchPhoneManager() : connectivityHandler_(WatchSessionManager::shared()) {}

std::shared_ptr<DataParseSingleton> WatchPhoneManager::singletone() const {
  return DataParseSingleton::sharedManager();
}

std::int64_t WatchPhoneManager::lastScrollPosition() { return gLastScrollPosition.load(); }
void WatchPhoneManager::setLastScrollPosition(std::int64_t row) { gLastScrollPosition.store(row); }
bool WatchPhoneManager::canSendScroll() { return gCanSendScroll.load(); }
void WatchPhoneManager::setCanSendScroll(bool can) { gCanSendScroll.store(can); }

// Must run while the manager is owned by a shared_ptr. Otherwise `weak_from_this` is empty, and
// the delegate, observer and category hook would all point at nothing.
void WatchPhoneManager::start() {
  // Counts every call, including those turned away below, so tests can see repeated starts.
  ++startCount_;
  // A second start would listen twice and synchronise twice.
  if (started_.exchange(true)) return;
  // The receiver is set before activation, so messages that arrive just after activation are not
  // dropped in `deliver`.
  connectivityHandler_->setIOSDelegate(weak_from_this());
  connectivityHandler_->startSession();
  std::weak_ptr<WatchPhoneManager> weak = weak_from_this();
  imagesLoadedObserver_ = foundation::NotificationCenter::defaultCenter().addObserverForName(
      "ImagesLoadedNotification", foundation::ObjectFilter::any(),
      foundation::NotificationCenter::Queue::Posting, [weak](const foundation::Notification&) {
        auto self = weak.lock();
        // Example: three catalogue loads post three notifications, but `notFirst_` flips on the
        // first, so only that one synchronises.
        if (!self || self->notFirst_.exchange(true)) return;
        self->synchronizeApps();
      });
  // Phone menu selections reach the watch through this hook. The weak capture keeps the hook from
  // holding the manager alive.
  CategoriesViewController::setWatchCategoryUpdater([weak](long row, long section) {
    if (auto self = weak.lock()) self->updateCategoryFromPhoneWithRow(row, section);
  });
}

// Tells the watch the id of the last secret wallpaper. Nothing is sent when there is no catalogue
// or no secret yet.
void WatchPhoneManager::unlock() {
  auto catalogue = singletone();
  auto secret = catalogue ? catalogue->lastSecretWallpaper() : nullptr;
  if (!secret) return;
  sendMessage({{WatchMessage::kId, foundation::Value(secret->objectId())}},
              RequestType::unlockSecretWallpaper);
}

// Example: the watch scrolls the phone to row 4, so `scrollTo` stores 4 and closes the gate. The
// pager settling on 4 sends nothing, and no other row is sent during the echo window. After the
// window, a move to row 5 is sent and becomes the last row.
void WatchPhoneManager::pageShownOnPhone(std::int64_t row) {
  if (row == lastScrollPosition() || !canSendScroll()) return;
  sendMessage({{"data", foundation::Value(row)}}, RequestType::scrollTo);
}

// Row and section go as two integer fields, and no reply is awaited.
void WatchPhoneManager::updateCategoryFromPhoneWithRow(long row, long section) {
  sendMessage(
      {{WatchMessage::kRow, foundation::Value(row)}, {WatchMessage::kSection, foundation::Value(section)}},
      RequestType::changeCategory);
}

// The weak capture lets a late reply arrive after the manager is gone without touching it. A
// failure only prints and leaves the phone's favourites as they are.
void WatchPhoneManager::loadFavotites() {
  std::weak_ptr<WatchPhoneManager> weak = weak_from_this();
  sendRequest(WatchMessage::fillerPayload(), RequestType::getFavorites)
      .then([weak](const WatchDictionary& reply) {
        if (auto self = weak.lock()) self->mergeFavorites(reply);
      })
      .catchError([](const foundation::Error& error) {
        foundation::print("watch: the favourites request failed: " + error.localizedDescription);
      });
}

// Favourites are fetched on their own timer, not after the list chain, so a stalled list request
// does not hold them back. The getVisibleWallpaper reply at the end of the chain is not used.
void WatchPhoneManager::synchronizeApps() {
  std::weak_ptr<WatchPhoneManager> weak = weak_from_this();
  foundation::DispatchQueue::main().asyncAfter(kFavoritesDelay, [weak] {
    if (auto self = weak.lock()) self->loadFavotites();
  });
  sendRequest(WatchMessage::fillerPayload(), RequestType::getCurrentWallpapers)
      .then([weak](const WatchDictionary& reply) {
        if (auto self = weak.lock()) self->adoptCurrentList(reply);
      })
      .then([weak](const WatchDictionary&) {
        auto self = weak.lock();
        if (!self) {
          // Nothing more to ask: a promise that never settles ends the chain quietly.
          return watchconnectivity::Promise<WatchDictionary>([](auto, auto) {});
        }
        return self->sendRequest(WatchMessage::fillerPayload(), RequestType::getVisibleWallpaper);
      })
      .catchError([](const foundation::Error& error) {
        foundation::print("watch: synchronisation failed: " + error.localizedDescription);
      });
}

// Replaces the phone's current list with the watch's order. Example: ids [b, a, x] with x unknown
// give records [b, a]. The list is adopted as long as at least one id matches.
void WatchPhoneManager::adoptCurrentList(const WatchDictionary& reply) {
  const auto ids = WatchMessage::textList(reply, WatchMessage::kData);
  if (!ids) {
    foundation::print("watch: the watch's list is not a list of ids; the phone's list stays");
    return;
  }
  // A watch that has no list yet (newly installed) has nothing to give; the phone keeps its own.
  if (ids->empty()) return;
  WallpaperRecords records = recordsForIds(*ids);
  // An empty list would leave the phone with nothing to show.
  if (records.empty()) {
    foundation::print("watch: the watch's list (" + std::to_string(ids->size()) +
                      " ids) matches no wallpaper; the phone's list stays");
    return;
  }
  auto catalogue = singletone();
  if (!catalogue) return;
  // A new list, not the old one refilled: a screen that holds the old one keeps what it shows.
  catalogue->setCurrentWallpappers(std::make_shared<WallpaperRecords>(std::move(records)));
}

// Adds and never removes: favourites found only on the phone stay, and watch ids already
// favourited are not appended twice. Unknown ids are dropped by `recordsForIds`. The list is saved
// even when nothing was added.
void WatchPhoneManager::mergeFavorites(const WatchDictionary& reply) {
  const auto ids = WatchMessage::textList(reply, WatchMessage::kFavorites);
  if (!ids) {
    foundation::print("watch: the watch's favourites are not a list of ids; nothing merged");
    return;
  }
  auto& favorites = FavoriteICloud::shared();
  for (const auto& record : recordsForIds(*ids)) {
    if (!favorites.isFavorite(record)) favorites.append(record);
  }
  favorites.save();
}

// The payload is wrapped with the request type, logged, then handed to the session manager. No
// reply handler is passed, so any answer from the watch is not read.
void WatchPhoneManager::sendMessage(WatchDictionary payload, RequestType request) {
  WatchDictionary message = WatchMessage::make(std::move(payload), request);
  if (request == RequestType::scrollTo) {
    // Remembering what the phone sent lets a later return to that row, or to the watch's own last row,
    // through.
    if (auto row = WatchMessage::integer(foundation::Value(message).find(WatchMessage::kData))) {
      setLastScrollPosition(*row);
    }
  }
  // Counts every message sent this way, whether or not the session manager goes on to drop it.
  ++counter_;
  {
    std::lock_guard lock(sentMutex_);
    // Only the recent ones: the page reports of a long session would otherwise pile up.
    if (sent_.size() >= kSentMessagesKept) sent_.erase(sent_.begin());
    sent_.push_back(message);
  }
  // An unreachable watch makes the session manager drop the message silently, so this line prints
  // only errors the session reports.
  connectivityHandler_->sendMessage(message, nullptr, [](const foundation::Error& error) {
    foundation::print("Error sending message: " + error.localizedDescription);
  });
}

// The message is built now and sent from the promise's executor. The executor captures the handler
// pointer and the message, not the manager.
watchconnectivity::Promise<WatchDictionary> WatchPhoneManager::sendRequest(WatchDictionary payload,
                                                                           RequestType request) {
  WatchDictionary message = WatchMessage::make(std::move(payload), request);
  auto handler = connectivityHandler_;
  return watchconnectivity::Promise<WatchDictionary>(
      [handler, message](auto resolve, auto reject) { handler->sendMessage(message, resolve, reject); });
}

// Returns a copy taken under the lock, so callers can read it while messages keep being sent.
std::vector<WatchDictionary> WatchPhoneManager::sentMessages() const {
  std::lock_guard lock(sentMutex_);
  return sent_;
}

void WatchPhoneManager::clearSentMessages() {
  std::lock_guard lock(sentMutex_);
  sent_.clear();
}

// Closes the scroll gate and restarts the echo window. Example: two watch scrolls close together
// cancel the first pending reopen, so the gate reopens one window after the second scroll.
void WatchPhoneManager::reset() {
  setCanSendScroll(false);
  if (pendingResetCanScroll_) pendingResetCanScroll_->cancel();
  std::weak_ptr<WatchPhoneManager> weak = weak_from_this();
  pendingResetCanScroll_ = foundation::DispatchWorkItem::make([weak] {
    if (auto self = weak.lock()) self->resetCanScroll();
  });
  foundation::DispatchQueue::main().asyncAfter(kEchoWindow, pendingResetCanScroll_);
}

void WatchPhoneManager::resetCanScroll() { setCanSendScroll(true); }

// Narrower than `baseScreen`: only the pager itself qualifies, so watch commands that act through
// pager actions do nothing on other screens.
std::shared_ptr<WallpaperPagerViewController> WatchPhoneManager::getBasicController() const {
  return std::dynamic_pointer_cast<WallpaperPagerViewController>(AppShell::topCenterViewController());
}

// Null records and records with an empty object id are skipped, so the result can be shorter than
// the input.
std::vector<std::string> WatchPhoneManager::getObjectsIdFromArray(const WallpaperRecords& records) {
  std::vector<std::string> ids;
  ids.reserve(records.size());
  for (const auto& record : records) {
    if (record && !record->objectId().empty()) ids.push_back(record->objectId());
  }
  return ids;
}

// Keeps the order of `ids`, not the catalogue's: each id gets a slot, the catalogue is scanned
// once, and empty slots are dropped. Example: ids [c, a, c, z] give slots {c:0, a:1}. A catalogue
// of a, b, c fills slot 1, then slot 0, giving [c, a]. If two catalogue records share an id, the
// later one wins.
WallpaperRecords WatchPhoneManager::recordsForIds(const std::vector<std::string>& ids) const {
  // The first position of each id; a repeated id is filled there only.
  std::unordered_map<std::string, std::size_t> slotOf;
  for (std::size_t i = 0; i < ids.size(); ++i) slotOf.emplace(ids[i], i);
  std::vector<WallpaperRecordPtr> slots(ids.size());
  auto catalogue = singletone();
  if (catalogue && catalogue->allWallpapers()) {
    for (const auto& record : *catalogue->allWallpapers()) {
      if (!record || record->objectId().empty()) continue;
      auto found = slotOf.find(record->objectId());
      if (found != slotOf.end()) slots[found->second] = record;
    }
  }
  WallpaperRecords out;
  for (auto& record : slots) {
    if (record) out.push_back(std::move(record));
  }
  return out;
}

// Runs on the session's delivery queue. It only logs and parses, and `handle` decides which queue
// each step runs on.
void WatchPhoneManager::messageReceived(const std::shared_ptr<watchconnectivity::Session>& session,
                                        const WatchDictionary& message, WatchReplyHandler replyHandler) {
  foundation::print("watch: message " + json(message) + " from " +
                    (session ? session->description() : "no session") +
                    (replyHandler ? " with a reply handler" : " without a reply handler"));
  std::string why;
  // `read` fills `why` when parsing fails. Such messages are never answered, even when a reply
  // handler came with them.
  const auto read = WatchMessage::read(message, &why);
  if (!read) {
    foundation::print("watch: ignored (" + why + ")");
    return;
  }
  foundation::print(std::string("watch: request ") + requestTypeName(read->request));
  handle(*read, std::move(replyHandler));
}

// The weak capture means a step queued before the manager is released is skipped rather than run
// on a destroyed object.
void WatchPhoneManager::onMain(std::function<void(WatchPhoneManager&)> step) {
  std::weak_ptr<WatchPhoneManager> weak = weak_from_this();
  foundation::DispatchQueue::main().async([weak, step = std::move(step)] {
    if (auto self = weak.lock()) step(*self);
  });
}

// Keeps the reply off the caller's queue. An empty dictionary serves as a bare acknowledgement, as
// `saveWallpaper` uses it.
void WatchPhoneManager::replyInBackground(WatchReplyHandler replyHandler, WatchDictionary reply) {
  foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::Background)
      .async([replyHandler = std::move(replyHandler), reply = std::move(reply)] { replyHandler(reply); });
}

// Validation happens here on the delivery queue, and every screen or catalogue access is deferred
// to the main queue. A request that needs a reply is ignored if it has no reply handler.
void WatchPhoneManager::handle(const WatchMessage& message, WatchReplyHandler replyHandler) {
  auto ignore = [](const std::string& why) { foundation::print("watch: ignored (" + why + ")"); };
  switch (message.request) {
    case RequestType::getVisibleWallpaper:
      if (!replyHandler) return ignore("getVisibleWallpaper needs a reply handler");
      onMain([replyHandler](WatchPhoneManager&) {
        auto screen = baseScreen();
        auto list = screen ? screen->collectionView() : nullptr;
        auto row = list ? list->firstVisibleRow() : std::nullopt;
        // With no visible row the watch gets no reply at all, not an empty one.
        if (!row) return;
        replyHandler({{WatchMessage::kData, foundation::Value(*row)}});
      });
      return;
    case RequestType::scrollTo:
      if (!message.data) return ignore("scrollTo without an integer \"data\"");
      // The row is copied out before the hop, because `message` is only borrowed for this call.
      onMain([row = *message.data](WatchPhoneManager& self) { self.scrollTo(row); });
      return;
    case RequestType::getCurrentWallpapers:
      if (!replyHandler) return ignore("getCurrentWallpapers needs a reply handler");
      // The list is read where it is written, then turned into ids away from the screens.
      onMain([replyHandler](WatchPhoneManager& self) {
        auto catalogue = self.singletone();
        auto current = catalogue ? catalogue->currentWallpappers() : nullptr;
        // With no current list the watch gets no reply.
        if (!current) return;
        foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::Background)
            .async([replyHandler, snapshot = *current] {
              foundation::Value::Array ids;
              for (auto& id : getObjectsIdFromArray(snapshot)) ids.emplace_back(std::move(id));
              replyHandler({{WatchMessage::kData, foundation::Value(std::move(ids))}});
            });
      });
      return;
    case RequestType::getFavorites:
      if (!replyHandler) return ignore("getFavorites needs a reply handler");
      onMain([replyHandler](WatchPhoneManager&) {
        foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::Background)
            .async([replyHandler, snapshot = FavoriteICloud::shared().array()] {
              foundation::Value::Array ids;
              for (auto& id : getObjectsIdFromArray(snapshot)) ids.emplace_back(std::move(id));
              replyHandler({{WatchMessage::kFavorites, foundation::Value(std::move(ids))}});
            });
      });
      return;
    case RequestType::changeCategory:
      // Both fields must be integers, and a missing one drops the whole request.
      if (!message.row || !message.section)
        return ignore("changeCategory without integer \"row\" and \"section\"");
      onMain([row = *message.row, section = *message.section](WatchPhoneManager& self) {
        self.changeCategory(row, section);
      });
      return;
    case RequestType::scrollToWallpaper:
      if (!message.id) return ignore("scrollToWallpaper without a text \"id\"");
      onMain([id = *message.id](WatchPhoneManager& self) {
        auto pager = self.getBasicController();
        // Goes through the replaceable actions object, so tests can record the call instead of
        // moving the pager.
        if (pager) WatchPagerActions::current()->scrollToWallpaper(*pager, id);
      });
      return;
    case RequestType::addFavorite:
      // No fields are read: the command acts on whatever page the pager shows when the block runs.
      onMain([](WatchPhoneManager& self) {
        auto pager = self.getBasicController();
        if (pager) WatchPagerActions::current()->favorite(*pager);
      });
      return;
    case RequestType::shareWallpaper:
      onMain([](WatchPhoneManager& self) {
        auto pager = self.getBasicController();
        auto list = pager ? pager->collectionView() : nullptr;
        auto image = list ? list->returnVisibleImage() : nullptr;
        // With no visible image, nothing is shared and the watch is not told.
        if (!image) return;
        WatchPagerActions::current()->share(*pager, image);
      });
      return;
    case RequestType::saveWallpaper:
      if (!replyHandler) return ignore("saveWallpaper needs a reply handler");
      // The acknowledgement is sent whether or not an id came, and it does not wait for the save
      // to run or succeed.
      if (message.id) {
        // The catalogue is read on the main queue only.
        onMain([id = *message.id](WatchPhoneManager& self) {
          if (auto catalogue = self.singletone()) catalogue->loadAndSaveWatchImage(id);
        });
      } else {
        ignore("saveWallpaper without a text \"id\" (answered all the same)");
      }
      replyInBackground(replyHandler, {});
      return;
    // These types pass the parser but have no phone-side action, and they are never answered.
    case RequestType::getPopular:
    case RequestType::updateFavorite:
    case RequestType::autohideCounter:
    case RequestType::unlockSecretWallpaper:
      return;
  }
}

// The last row and the gate are set even for an out-of-range row, so such a row still silences
// phone reports for the echo window. Example: with a 10-row list, row 10 only prints, while row 9
// scrolls to item 9 of section 0.
void WatchPhoneManager::scrollTo(std::int64_t row) {
  auto screen = baseScreen();
  auto list = screen ? screen->collectionView() : nullptr;
  const auto& records = list ? list->array() : nullptr;
  // With no collection view, nothing is remembered and the gate stays as it was.
  if (!list) return;
  setLastScrollPosition(row);
  reset();
  if (!records || row < 0 || static_cast<std::size_t>(row) >= records->size()) {
    foundation::print("watch: scrollTo row " + std::to_string(row) +
                      " not scrolled: the list on screen has " +
                      std::to_string(records ? records->size() : 0) + " rows");
    return;
  }
  list->scrollToItemAtIndexPath(uikit::IndexPath{0, static_cast<long>(row)},
                                uikit::CollectionViewScrollPosition::centeredHorizontally, true);
}

void WatchPhoneManager::changeCategory(std::int64_t row, std::int64_t section) {
  // Row 0 of section 0 reruns the whole synchronisation instead of selecting a list.
  if (row == 0 && section == 0) {
    synchronizeApps();
    return;
  }
  auto catalogue = singletone();
  // A path that names no list selects nothing, but the catalogue still records it as the last one passed.
  auto pager = getBasicController();
  if (!pager || !catalogue) return;
  // `menu::path` takes the section first and the row second, the reverse of this method's
  // parameters.
  catalogue->updateCurrentArray(menu::path(static_cast<long>(section), static_cast<long>(row)), pager);
}

}  // namespace tesvane
