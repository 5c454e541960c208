/*
 * Builds the launch screen: the demo list in a navigation controller with its bar hidden sits at
 * the centre of a view deck, with a blank side menu 250 points wide. That deck becomes the root of
 * the key window. The catalogue starts loading only when Parse has been configured.
 */
#include "host/DemoAppDelegate.h"

#include "catalogue/DataParseSingleton.h"
#include "host/DemoListViewController.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

bool DemoAppDelegate::didFinishLaunchingWithOptions(const foundation::Value&) {
  list_ = std::make_shared<DemoListViewController>();
  auto center = std::make_shared<uikit::NavigationController>(list_);
  center->setNavigationBarHidden(true, false);
  auto menu = std::make_shared<uikit::ViewController>();
  menu->setPreferredContentSize({250, 0});
  deck_ = std::make_shared<uikit::ViewDeckController>(center, menu);
  auto window = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
  setWindow(window);
  window->setRootViewController(deck_);
  window->makeKeyAndVisible();
  // Without server settings the shared catalogue is never touched here, and the list shows a
  // status line instead.
  if (parse::Parse::isInitialized()) {
    // The first use creates the catalogue (New selected); the catalogue query answers later on main.
    auto catalogue = DataParseSingleton::sharedManager();
    catalogue->loadPromoWallpapers();
    catalogue->loadWallpappersWithSkip(0);
  } else {
    list_->showStatus("No server settings: the catalogue is empty");
  }
  return true;
}

}  // namespace tesvane::host
