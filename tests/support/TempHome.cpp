#include "support/TempHome.h"

#include <stdlib.h>

#include "platform/foundation/DeviceHome.h"

namespace testing_support {

TempHome::TempHome(const std::string& bundleIdentifier) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tesvane-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  path_ = made ? made : tmpl;
  foundation::DeviceHome::configure(path_, bundleIdentifier);
}

TempHome::~TempHome() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
