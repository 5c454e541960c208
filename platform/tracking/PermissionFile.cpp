#include "platform/tracking/PermissionFile.h"

#include <filesystem>
#include <fstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"

namespace tracking {

std::string PermissionFile::path() const {
  auto dir = std::filesystem::path(foundation::DeviceHome::containerPath()) / "Library" / "Privacy";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / name_).string();
}

int PermissionFile::read(int fallback, int maximum) const {
  std::ifstream in(path());
  int raw = 0;
  if (in >> raw && raw >= 0 && raw <= maximum) return raw;
  return fallback;
}

void PermissionFile::write(int status) const {
  std::ofstream out(path(), std::ios::trunc);
  out << status;
  if (!out) foundation::print("privacy: could not keep the " + name_ + " answer");
}

void PermissionFile::remove() const {
  std::error_code ec;
  std::filesystem::remove(path(), ec);
}

}  // namespace tracking
