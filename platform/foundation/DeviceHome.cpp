/*
 * Resolves the folders of the device home from a root and a bundle identifier held in process-wide
 * state, creating each folder whenever its path is asked for. configure replaces the settings
 * under a mutex, bumps a generation counter and creates the container's standard folders; every
 * accessor rebuilds its path from the current settings.
 */
#include "platform/foundation/DeviceHome.h"

#include <atomic>
#include <filesystem>
#include <mutex>

namespace foundation {

namespace {
std::mutex gMutex;
std::string gRoot;
std::string gBundle = "com.tesvane.app";
std::atomic<unsigned long> gGeneration{0};

// Creation errors are ignored; the path is returned whether or not the folder now exists.
std::string ensure(const std::filesystem::path& p) {
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  return p.string();
}

std::filesystem::path rootPath() {
  std::lock_guard lock(gMutex);
  // Until configure sets a root, the home is a relative folder, so it follows the working
  // directory.
  return gRoot.empty() ? std::filesystem::path("tesvane-home") : std::filesystem::path(gRoot);
}
}  // namespace

void DeviceHome::configure(const std::string& root, const std::string& bundleIdentifier) {
  {
    std::lock_guard lock(gMutex);
    // Stored absolute, so later changes of working directory do not move the home.
    gRoot = std::filesystem::absolute(root).string();
    gBundle = bundleIdentifier;
  }
  ++gGeneration;
  documentsPath();
  cachesPath();
  preferencesPath();
  temporaryPath();
}

bool DeviceHome::isConfigured() {
  std::lock_guard lock(gMutex);
  return !gRoot.empty();
}

unsigned long DeviceHome::generation() { return gGeneration.load(); }

std::string DeviceHome::root() { return ensure(rootPath()); }
std::string DeviceHome::bundleIdentifier() {
  std::lock_guard lock(gMutex);
  return gBundle;
}
std::string DeviceHome::containerPath() { return ensure(rootPath() / "Containers" / bundleIdentifier()); }
std::string DeviceHome::documentsPath() {
  return ensure(std::filesystem::path(containerPath()) / "Documents");
}
std::string DeviceHome::cachesPath() {
  return ensure(std::filesystem::path(containerPath()) / "Library" / "Caches");
}
std::string DeviceHome::preferencesPath() {
  return ensure(std::filesystem::path(containerPath()) / "Library" / "Preferences");
}
std::string DeviceHome::temporaryPath() { return ensure(std::filesystem::path(containerPath()) / "tmp"); }
std::string DeviceHome::appGroupPath(const std::string& group) {
  return ensure(rootPath() / "AppGroup" / group);
}
std::string DeviceHome::photosPath() { return ensure(rootPath() / "Photos"); }
std::string DeviceHome::iCloudPath() { return ensure(rootPath() / "iCloud"); }
std::string DeviceHome::analyticsPath() { return ensure(rootPath() / "Analytics"); }

}  // namespace foundation
