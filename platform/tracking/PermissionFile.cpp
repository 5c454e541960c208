/*
 * Stores one permission answer as a decimal number in a file named after the permission, under
 * Library/Privacy in the device container. Reading falls back when the file is missing or its
 * content is non-numeric or out of range.
 */
#include "platform/tracking/PermissionFile.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"

namespace tracking {

std::string PermissionFile::path() const {
  auto dir = std::filesystem::path(foundation::DeviceHome::containerPath()) / "Library" / "Privacy";
  std::error_code ec;
  // The directory is created on every lookup and errors are ignored, so a failure shows up as a
  // failed read or write.
  std::filesystem::create_directories(dir, ec);
  return (dir / name_).string();
}

int PermissionFile::read(int fallback, int maximum) const {
  std::ifstream in(path());
  int raw = 0;
  // With maximum 4, "2" reads as 2, while "-1" or "9" give the fallback.
  if (in >> raw && raw >= 0 && raw <= maximum) return raw;
  return fallback;
}

void PermissionFile::write(int status) const {
  if (auto error =
          foundation::FileManager::defaultManager().writeAtomically(std::to_string(status), path())) {
    foundation::print("privacy: could not keep the " + name_ + " answer: " + error->localizedDescription);
  }
}

void PermissionFile::remove() const {
  std::error_code ec;
  // A missing file is not an error.
  std::filesystem::remove(path(), ec);
}

}  // namespace tracking
