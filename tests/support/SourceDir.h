#pragma once
#include <string>

namespace testing_support {

// The source tree the tests read their fixtures from: $TESVANE_SOURCE_DIR (ctest sets it), else the tree the
// tests were built from.
std::string sourceDir();
// The local server's data folder (its env file, its media): $TESVANE_SERVER_DATA, else the demo's own.
std::string serverDataDir();

}  // namespace testing_support
