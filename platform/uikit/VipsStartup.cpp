#include "platform/uikit/VipsStartup.h"

#include <vips/vips8>

#include <cstdlib>
#include <mutex>

#include "platform/foundation/Console.h"

namespace uikit {

void ensureVipsStarted() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (VIPS_INIT("tesvane") != 0) foundation::print("image: libvips failed to start");
  });
}

void useBuiltInImageFormatsOnly() {
  // libvips loads its modules from <prefix>/lib; no directory can lie under this prefix.
  ::setenv("VIPSHOME", "/dev/null", 0);
}

}  // namespace uikit
