#pragma once
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace unityads {

// Unity Ads metadata (the consent flag): values set and committed are recorded in order (test hook `log`).
class MetaData {
 public:
  void set(const std::string& key, foundation::Value value);
  void commit();
  // Every committed (key, value) so far, oldest first.
  static std::vector<std::pair<std::string, foundation::Value>> log();
  static void resetForTesting();

 private:
  foundation::Value::Dictionary pending_;
};

}  // namespace unityads
