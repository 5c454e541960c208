/*
 * Resolves keyed texts from remote configuration. string falls back to the key's own text, while
 * adUnitID falls back to a built-in unit id read from the main bundle's info dictionary.
 */
#include "catalogue/ResourceManager.h"

#include "catalogue/Associating.h"
#include "platform/foundation/Bundle.h"

namespace tesvane::ResourceManager {

namespace {

// Build settings holding the built-in unit id of each ad kind.
const char* builtInUnitSetting(ResourceID id) {
  switch (id) {
    case ResourceID::admob_banner:
      return "AdmobBannerUnitID";
    case ResourceID::admob_interstitial:
      return "AdmobInterstitialUnitID";
    case ResourceID::admob_reward:
      return "AdmobRewardUnitID";
    default:
      return nullptr;
  }
}

}  // namespace

std::string string(ResourceID id) {
  const std::string key(rawValue(id));
  const auto text = getStringRemoteConfigValueWithKey(key);
  // A key with no remote value, or with an empty one, comes back as its own name; for example,
  // secret_wallpaper_title yields "secret_wallpaper_title".
  return text && !text->empty() ? *text : key;
}

std::string adUnitID(ResourceID id) {
  if (const auto text = getStringRemoteConfigValueWithKey(std::string(rawValue(id)));
      text && !text->empty()) {
    return *text;
  }
  const char* setting = builtInUnitSetting(id);
  // Only the three ad kinds have a build setting. Any other key without remote text gets an empty
  // id, as does a setting that is absent or is not a string.
  if (!setting) return "";
  const auto builtIn = foundation::Bundle::main().objectForInfoDictionaryKey(setting);
  return builtIn && builtIn->isString() ? builtIn->string() : "";
}

}  // namespace tesvane::ResourceManager
