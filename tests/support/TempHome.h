#pragma once
#include <filesystem>
#include <string>

namespace testing_support {

// A fresh device home in a temporary folder, removed when the object goes away.
class TempHome {
 public:
  explicit TempHome(const std::string& bundleIdentifier = "com.tesvane.app");
  ~TempHome();
  TempHome(const TempHome&) = delete;
  TempHome& operator=(const TempHome&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace testing_support
