#include "SourceDir.h"

#include <cstdlib>

namespace testing_support {

std::string sourceDir() {
  if (const char* source = std::getenv("TESVANE_SOURCE_DIR"); source && *source) return source;
  // Defined for this file only, so that every other test compiles the same wherever the tree was cloned.
  return TESVANE_BUILT_SOURCE_DIR;
}

std::string serverDataDir() {
  if (const char* dir = std::getenv("TESVANE_SERVER_DATA"); dir && *dir) return dir;
  return sourceDir() + "/server/.data";
}

}  // namespace testing_support
