#include "support/TempHome.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "platform/foundation/DeviceHome.h"

namespace testing_support {

TempHome::TempHome(const std::string& bundleIdentifier) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tesvane-test-XXXXXX").string();
  // Without a folder of its own (a full disk, say) the test would share the template's literal path with
  // every other test process and see their files: stop here instead, saying why.
  if (!mkdtemp(tmpl.data())) {
    throw std::system_error(errno, std::generic_category(), "cannot make a test home under " + tmpl);
  }
  path_ = tmpl;
  foundation::DeviceHome::configure(path_, bundleIdentifier);
}

TempHome::~TempHome() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testing_support
