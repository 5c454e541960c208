#include <gtest/gtest.h>

#include "app/InstalledServices.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/VipsStartup.h"

int main(int argc, char** argv) {
  uikit::useBuiltInImageFormatsOnly();
  ::testing::InitGoogleTest(&argc, argv);
  // Tests run on the virtual clock unless a test switches it off.
  foundation::RunLoop::main().setVirtual(true);
  // As the app's launch does: the interface files and the services the lower rooms reach through seams.
  tesvane::installAppServices();
  return RUN_ALL_TESTS();
}
