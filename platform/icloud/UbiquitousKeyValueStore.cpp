/*
 * Keeps an iCloud-style key-value store in a key-value file under the device's iCloud directory.
 * Local writes must pass key-count and size limits, while simulated external changes and a delayed
 * initial sync are applied without them. Each store keeps its state in a State held by shared_ptr:
 * writeMutex serialises every write with the checks before it, and mutex guards the account flag
 * and the ids of scheduled syncs. External changes and the initial sync both go through
 * applyAndAnnounce, which updates the file and then posts the change notification on the main
 * queue.
 */
#include "platform/icloud/UbiquitousKeyValueStore.h"

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KeyValueFileSlot.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace icloud {

using foundation::Value;

struct UbiquitousKeyValueStore::State {
  foundation::KeyValueFileSlot slot{"iCloud key-value store"};
  // Serialises limit checks with the writes they allow.
  std::mutex writeMutex;
  std::mutex mutex;
  bool accountAvailable = true;
  std::vector<std::uint64_t> scheduledSyncs;

  // Asks the slot for the file, giving it a function that builds the path to KeyValueStore.sqlite
  // under the device's iCloud directory.
  std::shared_ptr<foundation::KeyValueFile> file() {
    return slot.at([] {
      return (std::filesystem::path(foundation::DeviceHome::iCloudPath()) / "KeyValueStore.sqlite").string();
    });
  }
};

UbiquitousKeyValueStore::UbiquitousKeyValueStore() : state_(std::make_shared<State>()) {}
UbiquitousKeyValueStore::~UbiquitousKeyValueStore() = default;

UbiquitousKeyValueStore& UbiquitousKeyValueStore::defaultStore() {
  static UbiquitousKeyValueStore store;
  return store;
}

std::optional<Value> UbiquitousKeyValueStore::objectForKey(const std::string& key) const {
  return state_->file()->get(key);
}

bool UbiquitousKeyValueStore::setObject(const Value& value, const std::string& key) {
  if (!value.isPropertyList()) {
    foundation::print("iCloud key-value store: refused a value that is not a property list under key '" +
                      key + "'");
    return false;
  }
  // The lock spans the measurements below and the write, so two writers can't both pass the limits
  // against the same total and then overrun it together.
  std::lock_guard lock(state_->writeMutex);
  auto file = state_->file();
  // Subtracting the key's current bytes means a replaced value is charged only for its new size.
  // Likewise, the key count grows only for a key not yet present.
  std::size_t total = file->totalBytes() - file->bytesOf(key);
  // A value costs its key's bytes plus the length of its compact JSON, so key "score" holding 42
  // costs 5 + 2 = 7 bytes.
  std::size_t size = key.size() + value.toJson().size();
  std::size_t keys = file->count() + (file->contains(key) ? 0 : 1);
  std::string refusal;
  // The checks run in order: key count first, then the value alone, then the resulting total. The
  // first one that fails names the refusal.
  if (keys > kMaximumKeyCount) {
    refusal = "more than " + std::to_string(kMaximumKeyCount) + " keys";
  } else if (size > kMaximumTotalBytes) {
    refusal = "the value is larger than 1 MB";
  } else if (total + size > kMaximumTotalBytes) {
    refusal = "the store would hold more than 1 MB";
  }
  if (!refusal.empty()) {
    foundation::print("iCloud key-value store: refused key '" + key + "': " + refusal);
    return false;
  }
  return file->set(key, value);
}

bool UbiquitousKeyValueStore::setBool(bool value, const std::string& key) {
  return setObject(Value(value), key);
}
bool UbiquitousKeyValueStore::setLongLong(std::int64_t value, const std::string& key) {
  return setObject(Value(static_cast<long long>(value)), key);
}
bool UbiquitousKeyValueStore::setDouble(double value, const std::string& key) {
  return setObject(Value(value), key);
}
bool UbiquitousKeyValueStore::setString(const std::string& value, const std::string& key) {
  return setObject(Value(value), key);
}

void UbiquitousKeyValueStore::removeObjectForKey(const std::string& key) {
  std::lock_guard lock(state_->writeMutex);
  state_->file()->remove(key);
}

// With no account available, synchronisation is refused without touching the file.
bool UbiquitousKeyValueStore::synchronize() {
  if (!isAccountAvailable()) return false;
  return state_->file()->synchronize();
}

Value::Dictionary UbiquitousKeyValueStore::dictionaryRepresentation() const {
  return state_->file()->snapshot();
}

std::size_t UbiquitousKeyValueStore::totalBytes() const { return state_->file()->totalBytes(); }

namespace {

// The store changed "on another device": apply the changes as they come (the server is not held to this
// device's limits), then announce them on the main queue.
void applyAndAnnounce(UbiquitousKeyValueStore& store, foundation::KeyValueFile& file, int reason,
                      const std::map<std::string, std::optional<Value>>& changes) {
  Value::Array keys;
  for (const auto& [key, value] : changes) {
    // A change that isn't a property list is skipped and left out of the announced keys. A missing
    // value (nullopt) removes the key.
    if (value && !value->isPropertyList()) {
      foundation::print("iCloud key-value store: ignored a change of key '" + key +
                        "' that is not a property list");
      continue;
    }
    if (value) {
      file.set(key, *value);
    } else {
      file.remove(key);
    }
    keys.emplace_back(key);
  }
  // The notification is built even when every change was skipped, so observers can receive an
  // empty list of keys.
  foundation::Notification n;
  n.name = kUbiquitousKeyValueStoreDidChangeExternallyNotification;
  // Not owning: the store lives for the whole process.
  n.sender = std::shared_ptr<void>(std::shared_ptr<void>(), &store);
  n.userInfo = Value(Value::Dictionary{{kUbiquitousKeyValueStoreChangeReasonKey, Value(reason)},
                                       {kUbiquitousKeyValueStoreChangedKeysKey, Value(std::move(keys))}});
  // Posting is queued on the main queue, so observers run there after this call and the caller's
  // lock have finished.
  foundation::DispatchQueue::main().async([n = std::move(n)]() mutable {
    foundation::NotificationCenter::defaultCenter().postNotification(std::move(n));
  });
}

}  // namespace

void UbiquitousKeyValueStore::simulateExternalChange(
    int reason, const std::map<std::string, std::optional<Value>>& changes) {
  // Holding writeMutex keeps these changes from interleaving with local writes, though no limits
  // are checked.
  std::lock_guard lock(state_->writeMutex);
  applyAndAnnounce(*this, *state_->file(), reason, changes);
}

void UbiquitousKeyValueStore::setAccountAvailable(bool available) {
  std::lock_guard lock(state_->mutex);
  state_->accountAvailable = available;
}

bool UbiquitousKeyValueStore::isAccountAvailable() const {
  std::lock_guard lock(state_->mutex);
  return state_->accountAvailable;
}

void UbiquitousKeyValueStore::scheduleInitialSync(double afterSeconds, const Value::Dictionary& values) {
  // Every initial value becomes a set, so the initial sync never removes a key.
  std::map<std::string, std::optional<Value>> changes(values.begin(), values.end());
  // Through the weak reference, the closure does nothing if the State is gone when it fires. It
  // also checks the account then, not at scheduling time.
  std::weak_ptr<State> weak = state_;
  std::lock_guard lock(state_->mutex);
  // The returned id is kept under mutex so resetForTesting can cancel the sync before it runs.
  state_->scheduledSyncs.push_back(foundation::RunLoop::main().postAfter(afterSeconds, [this, weak, changes] {
    auto state = weak.lock();
    if (!state || !isAccountAvailable()) return;
    std::lock_guard writeLock(state->writeMutex);
    applyAndAnnounce(*this, *state->file(), InitialSyncChange, changes);
  }));
}

void UbiquitousKeyValueStore::resetForTesting() {
  // Acts on the default store's state: pending syncs are cancelled and the account restored under
  // mutex, then the file slot is reset.
  auto& state = *defaultStore().state_;
  {
    std::lock_guard lock(state.mutex);
    for (auto id : state.scheduledSyncs) foundation::RunLoop::main().cancel(id);
    state.scheduledSyncs.clear();
    state.accountAvailable = true;
  }
  state.slot.reset();
}

}  // namespace icloud
