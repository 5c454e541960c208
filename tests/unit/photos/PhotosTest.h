/*
 * Sets up each photos test on the virtual clock with a shared photo library that is reset before
 * and after the test. Teardown also clears the two bundle info values that tests may set.
 * `perform` submits one change block and drains the clock so the completion has already run when
 * it returns. `media` and `photosDir` give a folder under the temporary home and the device photos
 * path.
 */
#pragma once
#include <gtest/gtest.h>

#include <optional>

#include "PhotosFixtures.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/photos/PhotoLibrary.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace photos_testing {

class PhotosTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // Reset after the base setup, so no test sees assets left by an earlier one.
    photos::PhotoLibrary::resetForTesting();
  }
  void TearDown() override {
    photos::PhotoLibrary::resetForTesting();
    foundation::Bundle::main().setInfoValue("PhotosPromptAnswer", std::nullopt);
    foundation::Bundle::main().setInfoValue("LivePhotoDegradedFirst", std::nullopt);
    VirtualClockTest::TearDown();
  }

  struct Outcome {
    // Stays false when the completion never fired while the clock ran to idle.
    bool called = false;
    bool success = false;
    std::optional<foundation::Error> error;
  };
  // One change, run to its completion on the virtual clock.
  Outcome perform(std::function<void()> block) {
    Outcome outcome;
    // The completion captures `outcome` by reference, so it must run before this frame returns;
    // `runUntilIdle` below drains the queue first.
    photos::PhotoLibrary::sharedPhotoLibrary().performChanges(
        std::move(block), [&outcome](bool success, std::optional<foundation::Error> error) {
          outcome.called = true;
          outcome.success = success;
          outcome.error = std::move(error);
        });
    runUntilIdle();
    return outcome;
  }

  std::string media() const { return home_.path() + "/media"; }
  std::filesystem::path photosDir() const { return foundation::DeviceHome::photosPath(); }

  testing_support::TempHome home_;
};

}  // namespace photos_testing
