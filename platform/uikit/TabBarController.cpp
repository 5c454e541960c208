/*
 * Runs a tab interface: tabs_ holds the child controllers, and selected_ indexes the one whose
 * view sits above the tab bar. The bar is made on first use. setViewControllers reparents children
 * and keeps the selection when its controller survives; select swaps the views; tapTab asks the
 * delegate before calling select. While the controller is visible, appearance transitions begin
 * before views move and end after.
 */
#include "platform/uikit/TabBarController.h"

#include <algorithm>

#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"

namespace uikit {

namespace {
// The bar along the bottom of `bounds`, above the home indicator's area.
Rect tabBarFrame(Rect bounds) {
  // With a bottom inset of 34, h is 83, and in bounds 812 tall the bar starts at y 729.
  double h = TabBar::height + Device::currentDevice().profile().safeAreaInsets.bottom;
  return Rect(0, bounds.height() - h, bounds.width(), h);
}
}  // namespace

std::shared_ptr<TabBar> TabBarController::tabBar() {
  if (!tabBar_) {
    // Sized from the view if it is loaded, else from the screen; the mask keeps the bar full width
    // at the bottom.
    tabBar_ = std::make_shared<TabBar>(
        tabBarFrame(isViewLoaded() ? viewIfLoaded()->bounds() : Screen::mainScreen().bounds()));
    tabBar_->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleTopMargin);
    // A tap on an item's button is a user's choice: the delegate is asked first.
    std::weak_ptr<TabBarController> weak = self<TabBarController>();
    tabBar_->setItemTapHandler([weak](std::size_t index) {
      // Weak capture: the controller owns the bar, which owns this handler.
      if (auto self = weak.lock()) self->tapTab(index);
    });
  }
  return tabBar_;
}

void TabBarController::loadView() {
  auto v = std::make_shared<View>(Screen::mainScreen().bounds());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  setView(v);
}

void TabBarController::viewDidLoad() {
  // Made before the view (its items come with the tabs): it takes the width the view was given.
  tabBar()->setFrame(tabBarFrame(view()->bounds()));
  view()->addSubview(tabBar());
  installSelectedView();
}

// Only direct tabs get the content frame; any other child gets none.
std::optional<Rect> TabBarController::frameForChildView(const ViewController& child) {
  for (const auto& tab : tabs_) {
    if (tab.get() == &child) return contentFrame();
  }
  return std::nullopt;
}

Rect TabBarController::contentFrame() {
  Rect b = view()->bounds();
  // Example: 812 tall with an 83-point bar leaves 729 for content.
  return Rect(0, 0, b.width(), b.height() - tabBar()->frame().height());
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance() const {
  // Only the selected tab is forwarded appearance calls.
  if (auto s = selectedViewController()) return {s};
  return {};
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
  return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

void TabBarController::installSelectedView() {
  // Before the view loads this does nothing; viewDidLoad installs the selection later.
  if (!isViewLoaded()) return;
  auto vc = selectedViewController();
  if (!vc) return;
  auto v = vc->view();
  v->setFrame(contentFrame());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  // Inserted below the bar so the bar stays on top.
  viewIfLoaded()->insertSubviewBelowSubview(v, tabBar());
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs, bool) {
  auto old = selectedViewController();
  bool visible = isVisible();
  // Children dropped from the new list leave; only the one that was selected and visible gets
  // disappearance calls.
  for (auto& vc : tabs_) {
    if (std::find(vcs.begin(), vcs.end(), vc) != vcs.end()) continue;
    if (visible && vc == old) vc->beginAppearanceTransition(false, false);
    if (vc->isViewLoaded()) vc->viewIfLoaded()->removeFromSuperview();
    if (visible && vc == old) vc->endAppearanceTransition();
    vc->willMoveToParentViewController(nullptr);
    vc->removeFromParentViewController();
  }
  for (auto& vc : vcs) {
    // Children already here are not added twice.
    if (vc->parentViewController().get() == this) continue;
    addChildViewController(vc);
    vc->didMoveToParentViewController(self<ViewController>());
  }
  tabs_ = vcs;
  std::vector<std::shared_ptr<TabBarItem>> items;
  for (auto& vc : tabs_) items.push_back(vc->tabBarItem());
  tabBar()->setItems(items);
  auto it = std::find(tabs_.begin(), tabs_.end(), old);
  // The old selection keeps its place if it survives. If c was selected in [a, b, c] and the new
  // list is [c, a], the index becomes 0. A dropped selection falls back to 0.
  std::size_t index = it != tabs_.end() ? static_cast<std::size_t>(it - tabs_.begin()) : 0;
  selected_ = tabs_.empty() ? 0 : std::min(index, tabs_.size() - 1);
  auto now = selectedViewController();
  if (now) tabBar()->setSelectedItem(now->tabBarItem());
  // Install again when the selection changed or when its loaded view was detached.
  if (now != old || (now && now->isViewLoaded() && !now->viewIfLoaded()->superview())) {
    if (visible && now) now->beginAppearanceTransition(true, false);
    installSelectedView();
    if (visible && now) now->endAppearanceTransition();
  }
}

void TabBarController::select(std::size_t index) {
  // Out of range or already selected: nothing happens, not even appearance calls.
  if (index >= tabs_.size() || index == selected_) return;
  auto old = selectedViewController();
  auto now = tabs_[index];
  bool visible = isVisible();
  if (visible) {
    now->beginAppearanceTransition(true, false);
    if (old) old->beginAppearanceTransition(false, false);
  }
  selected_ = index;
  tabBar()->setSelectedItem(now->tabBarItem());
  // The old view leaves before the new one is inserted.
  if (old && old->isViewLoaded()) old->viewIfLoaded()->removeFromSuperview();
  installSelectedView();
  if (visible) {
    if (old) old->endAppearanceTransition();
    now->endAppearanceTransition();
  }
}

void TabBarController::setSelectedIndex(std::size_t index) { select(index); }

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& vc) {
  auto it = std::find(tabs_.begin(), tabs_.end(), vc);
  if (it != tabs_.end()) select(static_cast<std::size_t>(it - tabs_.begin()));
}

bool TabBarController::tapTab(std::size_t index) {
  if (index >= tabs_.size()) return false;
  auto vc = tabs_[index];
  if (auto d = delegate()) {
    if (!d->shouldSelectViewController(*this, vc)) return false;
  }
  select(index);
  // Called even when the tab was already selected, since select then returns at once.
  if (auto d = delegate()) d->didSelectViewController(*this, vc);
  return true;
}

}  // namespace uikit
