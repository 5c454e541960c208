#pragma once
#include <string>

#include "platform/foundation/Value.h"

namespace uikit {

// A home-screen quick action.
struct ShortcutItem {
  std::string type;
  std::string localizedTitle;
  std::string localizedSubtitle;
  std::string iconTemplateImageName;  // a template icon from resources, "" for none
  foundation::Value userInfo;
  bool operator==(const ShortcutItem&) const = default;
};

}  // namespace uikit
