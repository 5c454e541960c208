/*
 * Turns the shared wallpaper screen into a vertical grid and opens the pager on a chosen
 * thumbnail. loadView reuses the base interface, switches the list to small vertical tiles pinned
 * to all four edges, and reroutes the menu button. viewDidLoad installs the selection handler that
 * calls openPager. openPager sets transition modifiers on the visible cells and on the list, then
 * builds a pager on the grid's list in grid mode. It pushes that pager on the next turn of the
 * main queue. isChosenAsHomeScreen reads the launch setting that picks the starting screen.
 */
#include "browsing/WallpaperGridViewController.h"

#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/WallpaperPagerViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/NavigationController.h"

namespace tesvane {

WallpaperGridViewController::WallpaperGridViewController() = default;

bool WallpaperGridViewController::isChosenAsHomeScreen() {
  auto setting = foundation::Bundle::main().objectForInfoDictionaryKey(kHomeScreenSetting);
  if (!setting) return false;
  // Only the exact string "grid" returns true. A missing key returns false silently.
  if (setting->isString() && setting->string() == "grid") return true;
  // "pager" falls through without a message. Anything else, such as a number or "Grid", prints a
  // warning and still returns false.
  if (!setting->isString() || setting->string() != "pager") {
    foundation::print("HomeScreen: unknown choice " + setting->description() +
                      " (\"grid\" or \"pager\"); the pager is the home screen");
  }
  return false;
}

void WallpaperGridViewController::loadView() {
  BasicWallpapperViewController::loadView();
  auto root = view();
  root->setAccessibilityIdentifier("gridScreen");
  if (auto list = collectionView()) {
    list->setIsBig(false);
    list->collectionViewLayout()->setScrollDirection(uikit::CollectionViewScrollDirection::vertical);
    list->setAccessibilityIdentifier("wallpaperGrid");
    list->setAutoresizingMask(uikit::Autoresizing::none);
    list->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The constraint is written as root-to-list, so its constant is the list's inset from the
    // right edge. Only this one is handed to the outlet.
    auto right = root->trailingAnchor().constraintEqualToAnchor(list->trailingAnchor(), 0);
    listConstraints_ = {list->topAnchor().constraintEqualToAnchor(root->topAnchor()),
                        list->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
                        root->bottomAnchor().constraintEqualToAnchor(list->bottomAnchor(), 0), right};
    // Activated together only after autoresizing translation is off, so no generated constraints
    // conflict with them.
    uikit::LayoutConstraint::activateConstraints(listConstraints_);
    setRightCollectionViewConstraint(right);
  }
  if (auto button = leftMenuButton()) {
    // Dropping the base screen's targets first means a tap fires only this screen's handler. The
    // cast selects the overload that takes a sender, because the using-declaration also brings in
    // the one without parameters.
    button->removeAllTargets();
    button->addTarget(self<WallpaperGridViewController>(),
                      static_cast<void (WallpaperGridViewController::*)(const std::shared_ptr<uikit::View>&)>(
                          &WallpaperGridViewController::openLeftMenu),
                      uikit::ControlEvents::touchUpInside);
  }
}

void WallpaperGridViewController::viewDidLoad() {
  BasicWallpapperViewController::viewDidLoad();
  view()->layoutIfNeeded();
  auto list = collectionView();
  if (!list) return;
  auto weak = weakSelf<WallpaperGridViewController>();
  // The handler stored in the list captures the controller weakly, so it holds no strong reference
  // back.
  list->setCompletion([weak](const uikit::IndexPath& indexPath) {
    if (auto self = weak.lock()) self->openPager(indexPath);
  });
  list->setPrefetchingEnabled(false);
}

void WallpaperGridViewController::openLeftMenu(const std::shared_ptr<uikit::View>&) {
  BasicWallpapperViewController::openLeftMenu();
}

void WallpaperGridViewController::reloadVisibleItems() {
  auto list = collectionView();
  if (!list) return;
  std::vector<uikit::IndexPath> ads;
  for (const auto& path : list->indexPathsForVisibleItems()) {
    // The qualified call asks the base collection view directly and bypasses any override in the
    // list's own class.
    auto cell = list->uikit::CollectionView::cellForItemAtIndexPath(path);
    // Only on-screen cells carrying a subview tagged as a native ad are collected; an empty result
    // skips the reload.
    if (cell && cell->contentView()->viewWithTag(WallpapesCollectionView::kNativeAdTag)) ads.push_back(path);
  }
  if (!ads.empty()) list->reloadItemsAtIndexPaths(ads);
}

std::shared_ptr<WallpaperPagerViewController> WallpaperGridViewController::makePager() {
  return std::make_shared<WallpaperPagerViewController>();
}

void WallpaperGridViewController::openPager(const uikit::IndexPath& indexPath) {
  foundation::print("openPager: section " + std::to_string(indexPath.section) + ", row " +
                    std::to_string(indexPath.row));
  auto list = collectionView();
  if (!list) return;
  // Every other thumbnail fades and shrinks away; the chosen one keeps its id and zooms into the page.
  for (const auto& cell : list->visibleCells()) {
    auto wallpaper = std::dynamic_pointer_cast<NewWallpapersCollectionViewCell>(cell);
    // Cells of other types, such as ad cells, get no modifiers.
    if (!wallpaper) continue;
    auto path = list->indexPathForCell(cell);
    if (path && *path == indexPath) continue;
    wallpaper->image()->transitionOptions().modifiers = {uikit::TransitionModifier::fade(),
                                                         uikit::TransitionModifier::scale(kUnchosenScale)};
  }
  // The list as a whole cascades from bottom to top in steps of kCascadeStep.
  list->transitionOptions().modifiers = {
      uikit::TransitionModifier::cascade(kCascadeStep, uikit::CascadeDirection::bottomToTop, true)};

  auto pager = makePager();
  pager->setModalPresentationStyle(uikit::ModalPresentationStyle::overCurrentContext);
  pager->setSelectedIndex(indexPath);
  // The pager shows the grid's list, so the selected index path points at the same record.
  pager->setArray(list->array());
  pager->setGridMode(true);
  // Next turn, so that the modifiers set above are in place when the transition starts. A second choice
  // before the first pager is up pushes nothing: two pagers on the stack would leave the back button
  // opening the menu instead of returning to the grid.
  auto weak = weakSelf<WallpaperGridViewController>();
  foundation::DispatchQueue::main().async([weak, pager] {
    auto self = weak.lock();
    auto navigation = self ? self->navigationController() : nullptr;
    // If the grid is gone or is not in a navigation stack, nothing is pushed.
    if (!navigation) return;
    if (navigation->topViewController() != self) {
      foundation::print("openPager: a pager is already over the grid");
      return;
    }
    navigation->pushViewController(pager, true);
  });
}

}  // namespace tesvane
