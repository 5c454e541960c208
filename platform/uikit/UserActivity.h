#pragma once
#include <string>

#include "platform/foundation/Value.h"

namespace uikit {

// A handed-off activity (universal links arrive as browsing-web activities).
struct UserActivity {
  std::string activityType;
  std::string webpageURL;
  foundation::Value userInfo;
  static constexpr const char* browsingWeb = "NSUserActivityTypeBrowsingWeb";
};

}  // namespace uikit
