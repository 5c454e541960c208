#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalogue/LoggerEvent.h"
#include "platform/foundation/Value.h"

namespace tesvane {

class WallpaperRecord;

// Sends product events to Amplitude under a user id kept in the iCloud-mirrored property "LoggerOldKey2".
// Every property sent with an event is also set as a user property. Until an id is known, events wait in
// memory (at most kMaxPending, the oldest dropped first) and are sent in order as soon as an id is adopted:
// the iCloud value, else the client's own id, else a new random id once the wait for iCloud has ended.
// Keeps running counts and the last known permission states in the standard user defaults.
class Logger {
 public:
  using Properties = foundation::Value::Dictionary;
  static constexpr std::size_t kMaxPending = 1000;

  // The three permission answers the logger tracks.
  enum class PermissionAnswer { Granted, NotGranted, Unknown };
  // Where the current permission states come from; the shell wires the push reader. An absent push reader
  // answers Unknown; the photo-library and tracking readers default to the photo library and the tracking
  // service.
  struct PermissionSources {
    std::function<PermissionAnswer()> photoLibrary;
    std::function<PermissionAnswer()> push;
    std::function<PermissionAnswer()> tracking;
  };

  Logger() = default;
  virtual ~Logger() = default;

  // Initialises the client, logs the first-launch cohort once per installation, refreshes the permissions
  // and logs the session start.
  virtual void startLogger();

  static void checkPermissionChanged();
  static void categoryChanged();

  static void log(LoggerEvent event, const std::optional<Properties>& properties = std::nullopt);

  static void mediaSystemPopupPressed();
  static void pushSystemPopupPressed();
  static void adTrackingPopupPressed();

  static void favoriteAdded(const std::shared_ptr<WallpaperRecord>& record, std::int64_t count);
  static void wallpaperSaved(const std::shared_ptr<WallpaperRecord>& record, std::int64_t count);
  static void wallpaperShown(const std::shared_ptr<WallpaperRecord>& record, const std::string& video);
  static void wallpaperSwiped(const std::shared_ptr<WallpaperRecord>& record);

  static void setPermissionSources(PermissionSources sources);

  // Test hooks.
  static std::size_t pendingCount();
  // Drops the process-wide state (pending list, user-id property, permission sources): a new process.
  static void resetForTesting();
};

}  // namespace tesvane
