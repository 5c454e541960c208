#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "browsing/BasicWallpapperViewController.h"
#include "catalogue/DataParseSingleton.h"
#include "firstrun/TutorialView.h"
#include "platform/net/FakeTransport.h"
#include "platform/uikit/DeviceProfile.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace shell_test {

// A fresh installation on the virtual clock with no server: the catalogue exists but loads nothing, the
// network answers nothing. `launch` runs the real application delegate.
class ShellTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new process: forgets run-once tokens and the delegate, keeps what is on disk.
  void newProcess();
  std::shared_ptr<tesvane::AppDelegate> launch(const foundation::Value& options = foundation::Value());
  void useDevice(const uikit::DeviceProfile& profile);

  // Sets the catalogue's current list to `count` new records; returns them.
  std::shared_ptr<tesvane::WallpaperRecords> setCurrentList(int count, const std::string& prefix = "w");
  void postImagesLoaded(bool toTop);
  // Lays the home screen out so its list shows cells.
  void layOut();
  // The first-run tutorial wherever it lies in the window, or none.
  std::shared_ptr<tesvane::TutorialView> tutorialOnScreen() const;

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
  std::shared_ptr<tesvane::AppDelegate> app_;
  std::shared_ptr<net::FakeTransport> transport_;
  int deepLinkChecks_ = 0;
};

}  // namespace shell_test
