#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests run on the virtual clock unless a test switches it off.
  foundation::RunLoop::main().setVirtual(true);
  return RUN_ALL_TESTS();
}
