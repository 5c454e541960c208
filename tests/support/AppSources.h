#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include "support/SourceDir.h"

namespace testing_support {

// Calls `visit` with the path and text of every C++ source and header of the app's own folders (not the
// platform layer, not the tests); answers how many files it read.
inline int forEachAppSource(
    const std::function<void(const std::filesystem::path&, const std::string&)>& visit) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const char* dir : {"ads", "app", "browsing", "catalogue", "extensions", "firstrun", "host", "menu",
                          "resources", "viewkit", "watch"}) {
    const fs::path root = fs::path(testing_support::sourceDir()) / dir;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      // The host keeps its own tests beside it.
      if (entry.path().lexically_relative(root).begin()->string() == "tests") continue;
      ++files;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      visit(entry.path(), text.str());
    }
  }
  return files;
}

}  // namespace testing_support
