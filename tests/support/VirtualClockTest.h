#pragma once
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"

namespace testing_support {

// A fixture on a fresh virtual clock: nothing left over from an earlier test runs in this one.
class VirtualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { foundation::RunLoop::main().setVirtual(true); }
  void TearDown() override {
    foundation::RunLoop::main().runUntilIdle();
    foundation::RunLoop::main().setVirtual(true);
  }
  void runFor(double seconds) { foundation::RunLoop::main().runFor(seconds); }
  void runUntilIdle() { foundation::RunLoop::main().runUntilIdle(); }
  double now() const { return foundation::RunLoop::main().now(); }
};

}  // namespace testing_support
