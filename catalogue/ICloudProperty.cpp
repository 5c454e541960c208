/*
 * Keeps one string setting in the local user defaults and in the iCloud key-value store, and
 * reconciles them once at creation. `make` builds a shared instance and runs `loadIfNeeded`, which
 * either settles at once or arms an external-change observer plus a one-shot timer. Whichever
 * fires runs `successLoad`, which takes a non-empty iCloud value or else seeds the default
 * locally, then restores favourites and calls the load callback. `mutex_` guards only the timer,
 * the waiting flag and the callback.
 */
#include "catalogue/ICloudProperty.h"

#include "catalogue/DataParseSingleton.h"
#include "catalogue/FavoriteICloud.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/icloud/UbiquitousKeyValueStore.h"

namespace tesvane {

namespace {

// The wrapper's kind of value; other kinds read as absent.
std::optional<std::string> read(const std::optional<foundation::Value>& v) {
  // Anything that is not a string, including a missing key, becomes none, so wrong-typed stored
  // data reads as absent.
  if (v && v->isString()) return v->string();
  return std::nullopt;
}

bool isEmpty(const std::string& text) { return text.empty(); }

// The favourites list as iCloud holds it replaces the local one only while the user has iCloud sync on, and
// only when it is a list of record snapshots.
void restoreFavouritesFromICloud() {
  auto favourites = icloud::UbiquitousKeyValueStore::defaultStore().objectForKey(FavoriteICloud::kICloudKey);
  if (!favourites) return;
  auto& defaults = foundation::UserDefaults::standard();
  if (!defaults.boolForKey(FavoriteICloud::kSaveToICloud)) return;
  // Both the container kind and the elements' shape are checked before the local list is replaced
  // wholesale.
  if (!favourites->isArray() || !DataParseSingleton::isConvertedArray(*favourites)) {
    foundation::print("iCloud favourites are not a list of wallpapers; local favourites kept");
    return;
  }
  defaults.setObject(*favourites, FavoriteICloud::kFavoriteWallpappers);
}

}  // namespace

template <typename T>
ICloudProperty<T>::ICloudProperty(std::string key, T defaultValue)
    : key_(std::move(key)), defaultValue_(std::move(defaultValue)) {}

template <typename T>
std::shared_ptr<ICloudProperty<T>> ICloudProperty<T>::make(std::string key, T defaultValue) {
  // Built with new because the constructor is private; loadIfNeeded needs weak_from_this, which
  // works only once a shared_ptr owns the object.
  std::shared_ptr<ICloudProperty> property(new ICloudProperty(std::move(key), std::move(defaultValue)));
  property->loadIfNeeded();
  return property;
}

template <typename T>
ICloudProperty<T>::~ICloudProperty() {
  // The observer goes first so a late notification cannot reach this object; the captured weak
  // pointers can no longer lock by now either.
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
  if (timer_) timer_->invalidate();
}

template <typename T>
std::optional<T> ICloudProperty<T>::value() const {
  return read(foundation::UserDefaults::standard().objectForKey(key_));
}

template <typename T>
std::optional<T> ICloudProperty<T>::cloudValue() const {
  return read(icloud::UbiquitousKeyValueStore::defaultStore().objectForKey(key_));
}

template <typename T>
void ICloudProperty<T>::setValue(const std::optional<T>& value) {
  auto& defaults = foundation::UserDefaults::standard();
  auto& cloud = icloud::UbiquitousKeyValueStore::defaultStore();
  if (value) {
    defaults.setObject(foundation::Value(*value), key_);
    cloud.setObject(foundation::Value(*value), key_);
  } else {
    defaults.removeObjectForKey(key_);
    cloud.removeObjectForKey(key_);
  }
  cloud.synchronize();
}

template <typename T>
void ICloudProperty<T>::loadIfNeeded() {
  // A non-empty local value ends loading here with no observer or timer, so successLoad and onLoad
  // never run for this instance.
  if (auto local = value()) {
    if (!isEmpty(*local)) return;
    // An empty value is what a launch that heard nothing from iCloud left behind; the account's value, once
    // known, is the one to keep.
    if (auto fromCloud = cloudValue(); fromCloud && !isEmpty(*fromCloud)) {
      setValue(fromCloud);
      return;
    }
  }
  std::weak_ptr<ICloudProperty> weak = this->weak_from_this();
  {
    std::lock_guard lock(mutex_);
    waiting_ = true;
  }
  foundation::NotificationCenter::defaultCenter().addObserver(
      this,
      [weak](const foundation::Notification&) {
        if (auto self = weak.lock()) self->successLoad();
      },
      icloud::kUbiquitousKeyValueStoreDidChangeExternallyNotification);
  // Non-repeating: fires once after kWaitSeconds, and successLoad invalidates it when the
  // notification comes first.
  auto timer = foundation::Timer::scheduledTimerWithTimeInterval(kWaitSeconds, false, [weak] {
    if (auto self = weak.lock()) self->successLoad();
  });
  std::lock_guard lock(mutex_);
  timer_ = std::move(timer);
}

template <typename T>
void ICloudProperty<T>::successLoad() {
  std::function<void()> onLoad;
  {
    std::lock_guard lock(mutex_);
    if (timer_) timer_->invalidate();
    waiting_ = false;
    // The callback is copied under the lock and called after the stores are settled, outside it,
    // so onLoad may call back into this property without deadlock.
    onLoad = onLoad_;
  }
  auto fromCloud = cloudValue();
  if (fromCloud && !isEmpty(*fromCloud)) {
    setValue(fromCloud);
  } else if (!value()) {
    // Nothing usable in iCloud: settle locally only. Pushing the default would overwrite the account's real
    // value on every other device.
    foundation::UserDefaults::standard().setObject(foundation::Value(defaultValue_), key_);
  }
  restoreFavouritesFromICloud();
  if (onLoad) onLoad();
}

template <typename T>
bool ICloudProperty<T>::isWaiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

template <typename T>
std::shared_ptr<foundation::Timer> ICloudProperty<T>::timer() const {
  std::lock_guard lock(mutex_);
  return timer_;
}

template <typename T>
void ICloudProperty<T>::setOnLoad(std::function<void()> onLoad) {
  std::lock_guard lock(mutex_);
  onLoad_ = std::move(onLoad);
}

template class ICloudProperty<std::string>;

}  // namespace tesvane
