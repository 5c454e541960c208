#pragma once
#include <string>

#include "catalogue/ResourceID.h"

// Remote texts looked up by key, with the key itself as the fallback.
namespace tesvane::ResourceManager {

// The remote text of the key, or the key text when the remote text is absent or empty.
std::string string(ResourceID id);
// The AdMob unit id of an ad kind (admob_banner, admob_interstitial, admob_reward): a configured non-empty
// remote text, else the built-in id of that kind from the build settings.
std::string adUnitID(ResourceID id);

}  // namespace tesvane::ResourceManager
