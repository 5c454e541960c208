#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/KeyValueReader.h"
#include "platform/foundation/Value.h"

namespace icloud {

inline constexpr const char* kUbiquitousKeyValueStoreDidChangeExternallyNotification =
    "NSUbiquitousKeyValueStoreDidChangeExternallyNotification";
inline constexpr const char* kUbiquitousKeyValueStoreChangeReasonKey =
    "NSUbiquitousKeyValueStoreChangeReasonKey";
inline constexpr const char* kUbiquitousKeyValueStoreChangedKeysKey =
    "NSUbiquitousKeyValueStoreChangedKeysKey";

enum ChangeReason : int {
  ServerChange = 0,
  InitialSyncChange = 1,
  QuotaViolationChange = 2,
  AccountChange = 3,
};

// The iCloud key-value store of the account: one SQLite database under the home's iCloud/ folder, shared by
// every executable. Own writes are visible at once. Changes "from another device" arrive through the test
// hooks and are announced with the external-change notification, posted to the main queue with the store as
// its object and userInfo {reason, changed keys}.
// Limits as on the device: at most 1024 keys and 1 MB in total and per key (key plus encoded value); a
// write over a limit is refused and printed. Thread-safe.
class UbiquitousKeyValueStore : public foundation::KeyValueReader {
 public:
  static constexpr std::size_t kMaximumKeyCount = 1024;
  static constexpr std::size_t kMaximumTotalBytes = 1024 * 1024;

  static UbiquitousKeyValueStore& defaultStore();

  std::optional<foundation::Value> objectForKey(const std::string& key) const override;
  std::int64_t longLongForKey(const std::string& key) const { return integerForKey(key); }

  // Property lists within the limits only; false (printed) otherwise.
  bool setObject(const foundation::Value& value, const std::string& key);
  bool setBool(bool value, const std::string& key);
  bool setLongLong(std::int64_t value, const std::string& key);
  bool setDouble(double value, const std::string& key);
  bool setString(const std::string& value, const std::string& key);
  void removeObjectForKey(const std::string& key);
  // NO without an account; otherwise stores what is pending and picks up other executables' writes.
  bool synchronize();

  foundation::Value::Dictionary dictionaryRepresentation() const;
  // Key bytes plus encoded value bytes of every stored key.
  std::size_t totalBytes() const;

  // Test hooks (also driven by the host).
  // Another device changed keys (a value, or none for a removal): stores them, then posts the notification.
  void simulateExternalChange(int reason,
                              const std::map<std::string, std::optional<foundation::Value>>& changes);
  void setAccountAvailable(bool available);
  bool isAccountAvailable() const;
  // The first download after sign-in: after `afterSeconds` on the run loop clock, when an account is
  // available, stores the values and posts an initial-sync change with their keys.
  void scheduleInitialSync(double afterSeconds, const foundation::Value::Dictionary& values);
  // Closes the store (it reopens under the current home), cancels scheduled syncs, restores the account.
  static void resetForTesting();

  ~UbiquitousKeyValueStore() override;

 private:
  UbiquitousKeyValueStore();
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace icloud
