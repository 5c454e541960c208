#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browsing/BasicWallpapperViewController.h"
#include "catalogue/AppShell.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Value.h"
#include "platform/net/FakeTransport.h"
#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/ViewDeckController.h"
#include "platform/uikit/Window.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"
#include "viewkit/SplashWindow.h"

namespace popups_test {

// An application delegate with the shell's screen tree: a side drawer whose centre navigation stack starts
// with a wallpaper screen.
class TestShell : public uikit::ApplicationDelegate, public tesvane::AppShell {
 public:
  std::shared_ptr<uikit::ViewDeckController> viewDeckController() const override { return deck; }
  std::shared_ptr<uikit::ViewDeckController> deck;
  std::shared_ptr<uikit::NavigationController> center;
  std::shared_ptr<tesvane::BasicWallpapperViewController> home;
};

// A fresh installation on the virtual clock: empty defaults, no remote or server configuration, the
// network answers nothing, the catalogue created (not started) and a shell on screen.
class PopupsTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Activates these remote-configuration values.
  void setRemote(const foundation::Value::Dictionary& values);
  // The store's lookup answers `body` (status 200), or fails when `body` is empty.
  void answerStoreLookup(const std::string& body);
  static std::string storeAnswer(const std::string& version, std::int64_t trackId);

  // The popup on the wallpaper screen, if any, and its button with that title.
  std::shared_ptr<tesvane::SplashWindow> popupOn(const std::shared_ptr<uikit::ViewController>& screen) const;
  std::shared_ptr<uikit::Button> buttonTitled(const std::shared_ptr<uikit::View>& root,
                                              const std::string& title) const;
  // Taps the button titled `title` of the popup on the home screen; false when there is none.
  bool answerPopup(const std::string& title);

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
  std::shared_ptr<TestShell> shell_;
  std::shared_ptr<uikit::Window> window_;
  std::shared_ptr<net::FakeTransport> transport_;
};

}  // namespace popups_test
