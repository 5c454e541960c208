/*
 * Gives each side-menu page a full-screen view holding one resizing table on a clear background
 * over the tab bar's blur layer.
 */
#include "menu/LeftMenuRootController.h"

#include "catalogue/DeviceGlobals.h"
#include "menu/TabBarController.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

LeftMenuRootController::LeftMenuRootController(std::string tableId) : tableId_(std::move(tableId)) {}

// On a phone 43 points at a 414-point width, scaled: 375 wide gives about 39.
double LeftMenuRootController::standardRowHeight() { return isIPad() ? 42 : getScreenWidth() / 414 * 43; }

void LeftMenuRootController::loadView() {
  auto view = std::make_shared<uikit::View>(uikit::Screen::mainScreen().bounds());
  view->setAutoresizingMask(uikit::Autoresizing::flexibleWidth | uikit::Autoresizing::flexibleHeight);
  // A table set through setTable beforehand is kept; only a table made here gets the accessibility
  // id.
  if (!table_) {
    table_ = std::make_shared<uikit::TableView>(view->bounds());
    table_->setAccessibilityIdentifier(tableId_);
  }
  table_->setFrame(view->bounds());
  table_->setAutoresizingMask(uikit::Autoresizing::flexibleWidth | uikit::Autoresizing::flexibleHeight);
  view->addSubview(table_);
  setView(view);
}

void LeftMenuRootController::viewDidLoad() {
  uikit::ViewController::viewDidLoad();
  view()->setBackgroundColor(uikit::Color::clearColor());
  // The blur layer is added only when the tab bar controller is a TabBarController.
  if (auto tabs = std::dynamic_pointer_cast<TabBarController>(tabBarController())) {
    tabs->addBlurLayerWithFrame(view()->frame());
  }
  table_->setSeparatorColor(uikit::Color::whiteColor());
}

}  // namespace tesvane
