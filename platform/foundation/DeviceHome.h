#pragma once
#include <string>

namespace foundation {

// The device home of the running executable:
// `Containers/<bundle>/{Documents,Library/Caches,Library/Preferences,tmp}`, `AppGroup/<group>/`, `Photos/`,
// `iCloud/`, `Analytics/`. The host (or a test) configures it once before use.
class DeviceHome {
 public:
  // Creates the folders of this executable's container under `root`.
  static void configure(const std::string& root, const std::string& bundleIdentifier);
  static bool isConfigured();
  // Changes on every configure, so holders of paths inside the home can tell cheaply when to look again.
  static unsigned long generation();
  static std::string root();
  static std::string bundleIdentifier();
  static std::string containerPath();                         // Containers/<bundle>
  static std::string documentsPath();                         // Containers/<bundle>/Documents
  static std::string cachesPath();                            // Containers/<bundle>/Library/Caches
  static std::string preferencesPath();                       // Containers/<bundle>/Library/Preferences
  static std::string temporaryPath();                         // Containers/<bundle>/tmp
  static std::string appGroupPath(const std::string& group);  // AppGroup/<group> (created on demand)
  static std::string photosPath();                            // Photos
  static std::string iCloudPath();                            // iCloud
  static std::string analyticsPath();                         // Analytics
};

}  // namespace foundation
