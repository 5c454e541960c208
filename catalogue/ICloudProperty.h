#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace foundation {
class Timer;
}

namespace tesvane {

// One typed value kept in the standard user defaults and mirrored to the iCloud key-value store. When the
// local copy is missing at creation it waits once for iCloud (an external change or 15 seconds, whichever
// comes first) and then takes the iCloud value; without one, the default goes to the local store only, so a
// device that has not heard from iCloud yet never overwrites the account's value. An empty local value is
// no value of its own: a usable iCloud value replaces it at creation, else the property waits as for a
// missing one. The same arrival handler restores the favourites list from iCloud while iCloud sync is on.
// T is std::string.
template <typename T>
class ICloudProperty : public std::enable_shared_from_this<ICloudProperty<T>> {
 public:
  static constexpr double kWaitSeconds = 15.0;

  // Create through `make`, which runs `loadIfNeeded` (the observer needs a shared owner).
  static std::shared_ptr<ICloudProperty> make(std::string key, T defaultValue);
  ~ICloudProperty();
  ICloudProperty(const ICloudProperty&) = delete;
  ICloudProperty& operator=(const ICloudProperty&) = delete;

  // The local value, if it is a T. iCloud is never read here.
  std::optional<T> value() const;
  // The iCloud store's value, if it is a T.
  std::optional<T> cloudValue() const;
  // Writes both stores (none removes the key from both), then asks iCloud to synchronise.
  void setValue(const std::optional<T>& value);

  // The arrival handler: run by the external-change notification and by the timer.
  void successLoad();

  // True while waiting for iCloud (observer and timer armed, nothing arrived yet).
  bool isWaiting() const;
  std::shared_ptr<foundation::Timer> timer() const;
  // Called (on the thread that ran the arrival handler) after each arrival has settled the value.
  void setOnLoad(std::function<void()> onLoad);

  const std::string& key() const { return key_; }
  const T& defaultValue() const { return defaultValue_; }

 private:
  ICloudProperty(std::string key, T defaultValue);
  void loadIfNeeded();

  std::string key_;
  T defaultValue_;
  mutable std::mutex mutex_;
  std::shared_ptr<foundation::Timer> timer_;
  bool waiting_ = false;
  std::function<void()> onLoad_;
};

extern template class ICloudProperty<std::string>;

}  // namespace tesvane
