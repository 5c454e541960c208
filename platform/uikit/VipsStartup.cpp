#include "platform/uikit/VipsStartup.h"

#include <vips/vips8>

#include <mutex>

#include "platform/foundation/Console.h"

namespace uikit {

void ensureVipsStarted() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (VIPS_INIT("tesvane") != 0) foundation::print("image: libvips failed to start");
  });
}

}  // namespace uikit
