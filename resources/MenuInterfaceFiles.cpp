/*
 * Registers, once per process, two controller factories for the storyboard "Main". Each call of a
 * factory builds new controllers, and the "leftMenu" factory fills its tab bar with pages before
 * returning it.
 */
#include "resources/MenuInterfaceFiles.h"

#include <mutex>

#include "menu/AboutViewController.h"
#include "menu/CategoriesViewController.h"
#include "menu/InfoViewController.h"
#include "menu/SettingsViewController.h"
#include "menu/TabBarController.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Storyboard.h"

namespace tesvane {

void registerMenuInterfaceFiles() {
  static std::once_flag once;
  // call_once keeps repeated or concurrent calls from registering the factories a second time.
  std::call_once(once, [] {
    uikit::Storyboard::registerController("Main", "leftMenu", [] {
      auto tabs = std::make_shared<TabBarController>();
      auto info = std::make_shared<uikit::NavigationController>(std::make_shared<InfoViewController>());
      info->setNavigationBarHidden(true, false);
      tabs->setViewControllers(
          {std::make_shared<SettingsViewController>(), info, std::make_shared<CategoriesViewController>()});
      return tabs;
    });
    uikit::Storyboard::registerController("Main", "About",
                                          [] { return std::make_shared<AboutViewController>(); });
  });
}

}  // namespace tesvane
