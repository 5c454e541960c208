#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What every object of the app can ask: a companion object and a shown flag kept beside it, and the
// remote-configuration readers.
namespace tesvane {

// One companion object per owner, held strongly until the owner is gone; none when nothing was set.
std::shared_ptr<void> associatedObject(const std::shared_ptr<const void>& owner);
void setAssociatedObject(const std::shared_ptr<const void>& owner, std::shared_ptr<void> companion);
// One flag per owner; NO when never set.
bool isWallpapperShow(const std::shared_ptr<const void>& owner);
void setIsWallpapperShow(const std::shared_ptr<const void>& owner, bool flag);

// The remote integer of `key`: `defaultValue` when there is no whole number in the 64-bit range; a remote 0
// reads as `defaultValue` when `notZero`, else as 0.
std::int64_t getRemoteConfigValueWithKey(const std::string& key, std::int64_t defaultValue,
                                         bool notZero = true);
// The remote text of `key` as it is; none when the service has no value.
std::optional<std::string> getStringRemoteConfigValueWithKey(const std::string& key);
// The minimal spacing of interstitials ("ads_inter_timeout" seconds, default 20). A YES records the time,
// whether or not an ad follows.
bool canShowInterstitialWithMinimalTimeout();

}  // namespace tesvane
