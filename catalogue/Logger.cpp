/*
 * Collects product events, sends them to Amplitude under one user id, and keeps running counts and
 * permission states between launches. Every public call locks the process-wide state, then either
 * sends at once or queues the event. Sending needs both a usable id and an initialised client, so
 * startLogger must run before anything is sent. Events logged earlier wait in `pending` and go out
 * in order at the first send, or when `onUserIdLoaded` adopts an id.
 */
#include "catalogue/Logger.h"

#include <deque>
#include <mutex>

#include "catalogue/CountStep.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/ICloudProperty.h"
#include "catalogue/Log.h"
#include "catalogue/Storage.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/amplitude/Amplitude.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UUID.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/tracking/TrackingManager.h"

namespace tesvane {

namespace {

// The iCloud-mirrored key the user id lives under; a different key would leave ids already stored
// there unread.
constexpr const char* kUserIdKey = "LoggerOldKey2";
// Info-dictionary key that startLogger reads the Amplitude API key from.
constexpr const char* kApiKeySetting = "AmplitudeApiKey";

// These strings are what the permission stores hold and send; "unknown" equals their defaults, so
// a first refresh that answers Unknown reports no change and logs nothing.
const char* answerText(Logger::PermissionAnswer answer) {
  switch (answer) {
    case Logger::PermissionAnswer::Granted:
      return "granted";
    case Logger::PermissionAnswer::NotGranted:
      return "not_granted";
    case Logger::PermissionAnswer::Unknown:
      break;
  }
  return "unknown";
}

// Granted and refused are one status each; every other status (undecided, restricted, partial) is unknown.
template <typename Status>
Logger::PermissionAnswer answerOf(Status status, Status granted, Status refused) {
  if (status == granted) return Logger::PermissionAnswer::Granted;
  if (status == refused) return Logger::PermissionAnswer::NotGranted;
  return Logger::PermissionAnswer::Unknown;
}

Logger::PermissionAnswer trackingAnswer() {
  return answerOf(tracking::TrackingManager::trackingAuthorizationStatus(),
                  tracking::TrackingAuthorizationStatus::Authorized,
                  tracking::TrackingAuthorizationStatus::Denied);
}

Logger::PermissionAnswer photoLibraryAnswer() {
  // The add-only level exists from iOS 14 on; before that there is one status.
  const auto status = systemMajorVersion() >= 14
                          ? photos::PhotoLibrary::authorizationStatus(photos::AccessLevel::addOnly)
                          : photos::PhotoLibrary::authorizationStatus();
  return answerOf(status, photos::AuthorizationStatus::authorized, photos::AuthorizationStatus::denied);
}

// One instance per process, guarded by `mutex`; the lock is recursive because methods such as
// categoryChanged hold it and then call log, which locks again, and a plain mutex would deadlock
// there. The Storage members persist under their keys across launches.
struct State {
  // Serialises the pending list, the counts and sending, so no event is lost, doubled or reordered.
  std::recursive_mutex mutex;
  // Null until the first event, and again after resetForTesting; userIdProperty creates it.
  std::shared_ptr<ICloudProperty<std::string>> userId;
  // Events in arrival order, waiting for an id or an initialised client; never longer than
  // kMaxPending.
  std::deque<Log> pending;
  // Makes the dropped-events message print once per process, not on every drop.
  bool droppedReported = false;
  // Empty members fall back to the built-in readers, or to Unknown for push.
  Logger::PermissionSources sources;

  Storage<std::int64_t> swipeCount{"wallpapers_swiped", 0};
  Storage<std::int64_t> shownCount{"wallpapersSeen", 0};
  Storage<std::int64_t> savedCount{"wallpapersSaved", 0};
  Storage<std::int64_t> favoriteCount{"favorite_wallpapers", 0};
  Storage<std::int64_t> categoryCount{"changed_categories", 0};
  // Set once the first-launch cohort event has been queued or sent.
  Storage<bool> cohortSent{"cohort_data", false};
  Storage<std::string> pushPermission{"push_permission", "unknown"};
  Storage<std::string> trackingPermission{"adtracking_permission", "unknown"};
  Storage<std::string> mediaPermission{"media_permission", "unknown"};
};

// Allocated and never deleted, so the state is never destroyed and a call made while statics are
// being torn down still finds it.
State& state() {
  static State* s = new State();
  return *s;
}

// Declared ahead because userIdProperty registers it as the load callback.
void onUserIdLoaded();

// Created on first use (the first event at launch, on the main thread); its wait for iCloud starts then.
ICloudProperty<std::string>& userIdProperty(State& s) {
  // Creating the property starts its wait for iCloud; after a reset the next event makes a new one
  // and waits again.
  if (!s.userId) {
    s.userId = ICloudProperty<std::string>::make(kUserIdKey, "");
    s.userId->setOnLoad(onUserIdLoaded);
  }
  return *s.userId;
}

// An empty string counts as no id, since the property's default is empty.
std::optional<std::string> usableId(State& s) {
  auto id = userIdProperty(s).value();
  if (id && !id->empty()) return id;
  return std::nullopt;
}

// Properties become user properties before the event is logged with them; with no properties only
// the event is logged.
void sendLocked(const Log& entry) {
  auto& client = amplitude::Amplitude::instance();
  if (entry.properies) client.setUserProperties(*entry.properies);
  client.logEvent(rawValue(entry.event), entry.properies);
}

// Sends everything waiting under `id`; the client's id follows the stored one.
void flushLocked(State& s, const std::string& id) {
  auto& client = amplitude::Amplitude::instance();
  // Returning here leaves `pending` untouched, so the events wait for a later flush.
  if (!client.isInitialized()) return;
  // Set before sending so the queued events are attributed to this id.
  if (client.userId() != id) client.setUserId(id);
  std::deque<Log> taken;
  // Swapping empties `pending` in one step; `taken` is then sent oldest first.
  taken.swap(s.pending);
  for (const auto& entry : taken) sendLocked(entry);
}

// The wait for iCloud is over and the stored id is empty: take the id iCloud holds, else the client's own,
// and only when there is none anywhere a new one; keep it in both stores so every installation of the
// account reports under it from now on.
void adoptLocked(State& s) {
  auto& property = userIdProperty(s);
  std::string id;
  if (auto fromCloud = property.cloudValue(); fromCloud && !fromCloud->empty()) {
    id = *fromCloud;
  } else if (auto clientId = amplitude::Amplitude::instance().userId(); clientId && !clientId->empty()) {
    id = *clientId;
  } else {
    id = foundation::UUID().uuidString();
  }
  // Once stored, usableId finds it, so adoption happens once. If the client is not initialised,
  // the flush keeps everything waiting.
  property.setValue(id);
  flushLocked(s, id);
}

// Called by the property when its wait for iCloud ends: a usable id is flushed under directly,
// otherwise one is adopted.
void onUserIdLoaded() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (auto id = usableId(s)) {
    flushLocked(s, *id);
  } else {
    adoptLocked(s);
  }
}

void enqueueLocked(State& s, LoggerEvent event, const std::optional<Logger::Properties>& properties) {
  // With 1000 events waiting, the 1001st drops the oldest, so the list stays at 1000.
  if (s.pending.size() >= Logger::kMaxPending) {
    s.pending.pop_front();
    if (!s.droppedReported) {
      s.droppedReported = true;
      foundation::print("analytics: no user id yet; the oldest waiting events are dropped");
    }
  }
  s.pending.push_back(Log{event, properties});
}

// Refreshes one stored permission state; answers whether it changed.
bool refresh(Storage<std::string>& stored, const std::function<Logger::PermissionAnswer()>& source) {
  // No source gives "unknown".
  std::string now = answerText(source ? source() : Logger::PermissionAnswer::Unknown);
  bool changed = stored.value() != now;
  // Written even when unchanged.
  stored.setValue(now);
  return changed;
}

std::function<Logger::PermissionAnswer()> trackingSource(const State& s) {
  return s.sources.tracking ? s.sources.tracking : trackingAnswer;
}

std::function<Logger::PermissionAnswer()> photoLibrarySource(const State& s) {
  return s.sources.photoLibrary ? s.sources.photoLibrary : photoLibraryAnswer;
}

void logPermission(LoggerEvent event, const char* property, const std::string& value) {
  Logger::log(event, Logger::Properties{{property, value}});
}

// A null record sends an empty id rather than failing.
std::string objectIdOf(const std::shared_ptr<WallpaperRecord>& record) {
  return record ? record->objectId() : std::string();
}

}  // namespace

void Logger::log(LoggerEvent event, const std::optional<Properties>& properties) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto id = usableId(s);
  // Waiting events are flushed first, so the new event cannot overtake them.
  if (id && amplitude::Amplitude::instance().isInitialized()) {
    flushLocked(s, *id);
    sendLocked(Log{event, properties});
    return;
  }
  // Also the path when an id exists but the client has no API key: events pile up against the cap.
  enqueueLocked(s, event, properties);
  // Once iCloud's wait is over and still no id exists, one is adopted now instead of waiting for a
  // load that already happened.
  if (!id && !userIdProperty(s).isWaiting()) adoptLocked(s);
}

void Logger::startLogger() {
  State& s = state();
  {
    std::lock_guard lock(s.mutex);
    auto key = foundation::Bundle::main().objectForInfoDictionaryKey(kApiKeySetting);
    if (key && key->isString() && !key->string().empty()) {
      amplitude::Amplitude::instance().initializeApiKey(key->string());
    } else {
      foundation::print("analytics: no Amplitude API key in the settings; events wait unsent");
    }
    // Cleared flag is set before logging, so the cohort is reported once per installation even
    // while it still waits unsent.
    if (!s.cohortSent.value()) {
      s.cohortSent.setValue(true);
      const auto calendar = foundation::Calendar::gregorian(foundation::TimeZone::local());
      const auto now = foundation::Date::now();
      log(LoggerEvent::launchFirstTime,
          Properties{{"cohort_day", calendar.component(foundation::CalendarUnit::Day, now)},
                     {"cohort_week", calendar.component(foundation::CalendarUnit::WeekOfYear, now)},
                     {"cohort_month", calendar.component(foundation::CalendarUnit::Month, now)}});
    }
  }
  // Runs before the session-start event, so that event carries the freshly refreshed permission
  // states.
  checkPermissionChanged();
  log(LoggerEvent::sessionStart, Properties{{"push_permission", s.pushPermission.value()},
                                            {"adtracking_permission", s.trackingPermission.value()},
                                            {"media_permission", s.mediaPermission.value()}});
}

void Logger::checkPermissionChanged() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (refresh(s.mediaPermission, photoLibrarySource(s))) {
    logPermission(LoggerEvent::media_system_popup_pressed, "media_permission", s.mediaPermission.value());
  }
  if (refresh(s.pushPermission, s.sources.push)) {
    logPermission(LoggerEvent::push_system_popup_pressed, "push_permission", s.pushPermission.value());
  }
  // When tracking is unavailable the stored value is left as it was and no event is logged; the
  // short-circuit skips the reader.
  if (tracking::TrackingManager::isAvailable() && refresh(s.trackingPermission, trackingSource(s))) {
    logPermission(LoggerEvent::ad_tracking_popup_pressed, "adtracking_permission",
                  s.trackingPermission.value());
  }
}

void Logger::mediaSystemPopupPressed() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The change result is ignored: a press is always logged, changed or not.
  refresh(s.mediaPermission, photoLibrarySource(s));
  logPermission(LoggerEvent::media_system_popup_pressed, "media_permission", s.mediaPermission.value());
}

void Logger::pushSystemPopupPressed() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  refresh(s.pushPermission, s.sources.push);
  logPermission(LoggerEvent::push_system_popup_pressed, "push_permission", s.pushPermission.value());
}

void Logger::adTrackingPopupPressed() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  refresh(s.trackingPermission, trackingSource(s));
  logPermission(LoggerEvent::ad_tracking_popup_pressed, "adtracking_permission",
                s.trackingPermission.value());
}

void Logger::categoryChanged() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The stepped count is both persisted and sent, so the property value survives relaunches.
  std::int64_t count = countStep(s.categoryCount.value(), 1);
  s.categoryCount.setValue(count);
  log(LoggerEvent::category_changed, Properties{{"changed_categories", count}});
}

void Logger::favoriteAdded(const std::shared_ptr<WallpaperRecord>& /*record*/, std::int64_t count) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // The caller's count is stored as given, not stepped; the record is unused.
  s.favoriteCount.setValue(count);
  log(LoggerEvent::wallpaper_added_to_favorite, Properties{{"favorite_wallpapers", count}});
}

void Logger::wallpaperSaved(const std::shared_ptr<WallpaperRecord>& /*record*/, std::int64_t count) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.savedCount.setValue(count);
  log(LoggerEvent::wallpaper_save, Properties{{"wallpapers_saved", count}});
}

void Logger::wallpaperShown(const std::shared_ptr<WallpaperRecord>& record, const std::string& video) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::int64_t count = countStep(s.shownCount.value(), 1);
  s.shownCount.setValue(count);
  log(LoggerEvent::wallpaper_shown,
      Properties{{"video", video}, {"wallpapers_seen", count}, {"wallpaper_id", objectIdOf(record)}});
}

void Logger::wallpaperSwiped(const std::shared_ptr<WallpaperRecord>& record) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::int64_t count = countStep(s.swipeCount.value(), 1);
  s.swipeCount.setValue(count);
  log(LoggerEvent::wallpaper_swipe,
      Properties{{"wallpaper_id", objectIdOf(record)}, {"wallpapers_swiped", count}});
}

// All three readers are replaced at once; an empty member returns to its default.
void Logger::setPermissionSources(PermissionSources sources) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.sources = std::move(sources);
}

std::size_t Logger::pendingCount() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.pending.size();
}

// Persisted counts, permission values and the cohort flag stay; only in-memory state is dropped.
void Logger::resetForTesting() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.userId.reset();
  s.pending.clear();
  s.droppedReported = false;
  s.sources = {};
}

}  // namespace tesvane
