/*
 * Base fixture for the first-run tests. SetUp resets the process-wide application, device,
 * defaults, remote-config and analytics state before building the per-test objects, and finishes
 * by letting queued work settle. TearDown drops the window and screen first, then restores each
 * shared switch and singleton.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/ResourcePreloader.h"
#include "platform/firebase/Analytics.h"
#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/RemoteConfigValues.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace tutorial_test {

// A fresh installation on the virtual clock with a key window whose screen the tutorial lies over, no
// remote values, an empty preloader and no collection-view prefetching.
class FirstRunTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    // Each test gets a new temporary home, created after the virtual-clock setup.
    home_ = std::make_unique<testing_support::TempHome>();
    uikit::Application::sharedApplication().resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    foundation::UserDefaults::resetForTesting();
    firebase::RemoteConfig::remoteConfig().resetForTesting();
    firebase::Analytics::resetForTesting();
    // The preloader is kept here and also installed as the shared one, so tests can hold media in
    // the same preloader the views read from.
    preloader_ = std::make_shared<tesvane::ResourcePreloader>();
    tesvane::ResourcePreloader::setSharedForTesting(preloader_);
    // A process-wide switch: it is turned off for each test and back on in TearDown.
    uikit::CollectionView::setPrefetchingAllowed(false);
    screen_ = std::make_shared<uikit::ViewController>();
    window_ = std::make_shared<uikit::Window>();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    // Lets the window's setup finish before the test body runs.
    runUntilIdle();
  }
  void TearDown() override {
    window_.reset();
    screen_.reset();
    uikit::Application::sharedApplication().resetForTesting();
    uikit::CollectionView::setPrefetchingAllowed(true);
    tesvane::ResourcePreloader::setSharedForTesting(nullptr);
    firebase::RemoteConfig::remoteConfig().resetForTesting();
    firebase::Analytics::resetForTesting();
    foundation::UserDefaults::resetForTesting();
    VirtualClockTest::TearDown();
  }
  static void setRemote(const foundation::Value::Dictionary& values) {
    // If activation fails, the ASSERT inside this void helper ends only the helper, not the
    // calling test, though the failure is still recorded.
    ASSERT_TRUE(testing_support::activateRemoteValues(values));
  }
  // Names of the analytics events sent so far, in order.
  static std::vector<std::string> firebaseEvents() {
    std::vector<std::string> names;
    // Each sent event is a value whose name field is read as a string.
    for (const auto& line : firebase::Analytics::sentEvents()) names.push_back(line.get("name").string());
    return names;
  }

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<tesvane::ResourcePreloader> preloader_;
  std::shared_ptr<uikit::ViewController> screen_;
  std::shared_ptr<uikit::Window> window_;
};

}  // namespace tutorial_test
