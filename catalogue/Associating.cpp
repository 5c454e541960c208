/*
 * Keeps side data for any object (a companion object and an optional shown flag) in one
 * process-wide table behind a mutex, and reads integers and text from remote configuration. Each
 * accessor goes through `with`, which locks, sweeps entries of dead owners when due, finds or
 * creates the owner's entry and hands it to a callback. Readers pass create=false and get none for
 * an owner never set. The interstitial spacing check keeps the time of its last yes in the
 * standard user defaults.
 */
#include "catalogue/Associating.h"

#include <mutex>
#include <unordered_map>

#include "catalogue/FirRemoteConfig.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"

namespace tesvane {

namespace {

// One owner's data. The owner is held weakly, so the table never keeps it alive. The companion is
// held strongly until the entry is swept or overwritten.
struct Association {
  std::weak_ptr<const void> owner;
  std::shared_ptr<void> companion;
  std::optional<bool> shown;
};

// Keyed by address; an entry counts only while its owner (the same control block) is alive, so a new object
// at a freed address starts empty.
class AssociationTable {
 public:
  static AssociationTable& shared() {
    static AssociationTable table;
    return table;
  }

  // Runs `fn` under the lock with the owner's live entry, or with null when there is none and
  // `create` is false. When creating, an entry left at the same address by a dead owner is reset,
  // so none of its data carries over.
  template <typename F>
  auto with(const std::shared_ptr<const void>& owner, bool create, F&& fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    sweepIfDue();
    Association* entry = nullptr;
    auto found = entries_.find(owner.get());
    if (found != entries_.end() && sameOwner(found->second.owner, owner)) {
      entry = &found->second;
    } else if (create) {
      Association& fresh = entries_[owner.get()];
      fresh = Association{owner, nullptr, std::nullopt};
      entry = &fresh;
    }
    return fn(entry);
  }

 private:
  static bool sameOwner(const std::weak_ptr<const void>& held, const std::shared_ptr<const void>& owner) {
    // owner_before false in both directions means both pointers share one control block. A
    // different object that reuses the address fails this test.
    return !held.expired() && !held.owner_before(owner) && !owner.owner_before(held);
  }
  // Companions of owners that are gone are released here, on a later use of the table.
  void sweepIfDue() {
    // Sweeps only once the table reaches the threshold. After a sweep the threshold is twice the
    // survivors, but at least 64: 50 live entries set it to 100.
    if (entries_.size() < nextSweep_) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
      it = it->second.owner.expired() ? entries_.erase(it) : std::next(it);
    }
    nextSweep_ = std::max<std::size_t>(64, entries_.size() * 2);
  }
  std::mutex mutex_;
  std::unordered_map<const void*, Association> entries_;
  std::size_t nextSweep_ = 64;
};

constexpr const char* kMinimalTimeoutKey = "showInterstitialWithMinimalTimeout";

}  // namespace

std::shared_ptr<void> associatedObject(const std::shared_ptr<const void>& owner) {
  if (!owner) return nullptr;
  return AssociationTable::shared().with(
      owner, false, [](Association* entry) { return entry ? entry->companion : std::shared_ptr<void>(); });
}

void setAssociatedObject(const std::shared_ptr<const void>& owner, std::shared_ptr<void> companion) {
  if (!owner) return;
  AssociationTable::shared().with(owner, true,
                                  [&](Association* entry) { entry->companion = std::move(companion); });
}

bool isWallpapperShow(const std::shared_ptr<const void>& owner) {
  if (!owner) return false;
  return AssociationTable::shared().with(
      owner, false, [](Association* entry) { return entry && entry->shown.value_or(false); });
}

void setIsWallpapperShow(const std::shared_ptr<const void>& owner, bool flag) {
  if (!owner) return;
  AssociationTable::shared().with(owner, true, [&](Association* entry) { entry->shown = flag; });
}

std::int64_t getRemoteConfigValueWithKey(const std::string& key, std::int64_t defaultValue, bool notZero) {
  const firebase::RemoteConfigValue remote = firebase::RemoteConfig::remoteConfig().configValueForKey(key);
  std::int64_t value = defaultValue;
  // A value that is not a whole number fitting in 64 bits keeps the default.
  if (remote.numberValue) {
    if (auto whole = remote.numberValue->exactInt64()) value = *whole;
  }
  // Example: a remote 0 with default 20 gives 20 when notZero is set and 0 when it is not.
  if (value != 0) return value;
  return notZero ? defaultValue : 0;
}

std::optional<std::string> getStringRemoteConfigValueWithKey(const std::string& key) {
  return firebase::RemoteConfig::remoteConfig().configValueForKey(key).stringValue;
}

bool canShowInterstitialWithMinimalTimeout() {
  const std::int64_t timeout = getRemoteConfigValueWithKey(
      FirRemoteConfig::Keys::ads_inter_timeout, FirRemoteConfig::DefaultStates::ads_inter_timeout, true);
  auto& defaults = foundation::UserDefaults::standard();
  const auto last = defaults.objectForKey(kMinimalTimeoutKey);
  const foundation::Date now = foundation::Date::now();
  // With no stored value, or one that is not a date, the first call passes. Example: timeout 20
  // and a last yes 12 seconds ago give 12 < 20, so the answer is false and the stored time stays
  // put.
  if (last && last->isDate()) {
    const double elapsed = now.timeIntervalSinceDate(*last->ifDate());
    if (elapsed < static_cast<double>(timeout)) return false;
  }
  // Only a yes moves the stored time, so refusals do not push the next allowed moment further
  // away.
  defaults.setObject(now, kMinimalTimeoutKey);
  defaults.synchronize();
  return true;
}

}  // namespace tesvane
