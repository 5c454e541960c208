#pragma once
#include <memory>
#include <string>
#include <vector>

#include "browsing/BasicWallpapperViewController.h"
#include "platform/uikit/IndexPath.h"
#include "platform/uikit/LayoutConstraint.h"

namespace tesvane {

class WallpaperPagerViewController;

// The second home screen: the current list as a grid of thumbnails. Choosing one opens the full-screen pager
// on it, pushed over the grid with a zoom of the chosen thumbnail into its page.
class WallpaperGridViewController : public BasicWallpapperViewController {
 public:
  WallpaperGridViewController();
  std::string className() const override { return "WallpaperGridViewController"; }

  std::shared_ptr<uikit::LayoutConstraint> rightCollectionViewConstraint() const {
    return rightCollectionViewConstraint_.lock();
  }
  void setRightCollectionViewConstraint(const std::shared_ptr<uikit::LayoutConstraint>& c) {
    rightCollectionViewConstraint_ = c;
  }

  // The grid's interface: the base screen's, with the list as small tiles tied to the screen's edges.
  void loadView() override;
  void viewDidLoad() override;

  using BasicWallpapperViewController::openLeftMenu;
  // The menu button's action.
  void openLeftMenu(const std::shared_ptr<uikit::View>& sender);
  // Reloads the visible native-ad items and no others.
  void reloadVisibleItems();
  // The list's selection handler.
  void openPager(const uikit::IndexPath& indexPath);

  // The launch setting "HomeScreen": "grid" makes the grid the home screen; anything else keeps the pager.
  static constexpr const char* kHomeScreenSetting = "HomeScreen";
  static bool isChosenAsHomeScreen();

  static constexpr double kUnchosenScale = 0.8;
  static constexpr double kCascadeStep = 0.01;

 protected:
  // The pager a selection pushes (tests hand in their own).
  virtual std::shared_ptr<WallpaperPagerViewController> makePager();

 private:
  std::weak_ptr<uikit::LayoutConstraint> rightCollectionViewConstraint_;
  // The interface keeps its constraints (the outlet holds its one weakly).
  std::vector<std::shared_ptr<uikit::LayoutConstraint>> listConstraints_;
};

}  // namespace tesvane
