#pragma once

namespace tesvane {

// The push-permission user property and its values.
class FirUserPropertiesConstants {
 public:
  FirUserPropertiesConstants() = delete;

  static const char* push_permission_key() { return "push_permission"; }
  static const char* push_permission_unknown() { return "unknown"; }
  static const char* push_permission_granted() { return "granted"; }
  static const char* push_permission_not_granted() { return "not_granted"; }
};

}  // namespace tesvane
