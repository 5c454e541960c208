/*
 * Implements the window: it installs the root controller's view at index 0, filling its bounds,
 * and makes the appearance calls when it becomes visible or its root changes. The root's view is
 * installed only once the window is visible; before that, setRootViewController only stores the
 * controller. It also answers key-window, safe-area and topmost-presented queries.
 */
#include "platform/uikit/Window.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"

namespace uikit {

// An empty frame means the main screen's bounds.
Window::Window(const Rect& frame) : View(frame.isEmpty() ? Screen::mainScreen().bounds() : frame) {}

Window::~Window() = default;

void Window::installRootView() {
  if (!rootViewController_) return;
  auto v = rootViewController_->view();
  v->setFrame(bounds());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  insertSubview(v, 0);
}

// While visible, the two transitions overlap: both begin before the views swap and both end after
// the new view is laid out. Off screen, only the old view is removed.
void Window::setRootViewController(const std::shared_ptr<ViewController>& vc) {
  if (vc == rootViewController_) return;
  auto old = rootViewController_;
  if (visible_ && old) old->beginAppearanceTransition(false, false);
  if (old && old->isViewLoaded()) old->viewIfLoaded()->removeFromSuperview();
  rootViewController_ = vc;
  if (visible_ && vc) {
    vc->beginAppearanceTransition(true, false);
    installRootView();
    layoutIfNeeded();
  }
  if (visible_ && old) old->endAppearanceTransition();
  if (visible_ && vc) vc->endAppearanceTransition();
}

// Every call makes the window key; the root install and appearance calls run only on the first.
void Window::makeKeyAndVisible() {
  makeKeyWindow();
  if (visible_) return;
  visible_ = true;
  setHidden(false);
  if (!rootViewController_) return;
  auto root = rootViewController_;
  root->beginAppearanceTransition(true, false);
  installRootView();
  layoutIfNeeded();
  root->endAppearanceTransition();
  root->setNeedsStatusBarAppearanceUpdate();
}

void Window::makeKeyWindow() { Application::sharedApplication().setKeyWindow(self<Window>()); }

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

// Portrait uses the profile's insets; landscape uses its landscape insets only when the profile
// has a notch, and no insets otherwise.
EdgeInsets Window::safeAreaInsets() const {
  const auto& profile = Device::currentDevice().profile();
  if (Device::currentDevice().isLandscape()) {
    // Phones hide the status bar in landscape; a notch takes the sides.
    return profile.hasNotch() ? profile.landscapeSafeAreaInsets : EdgeInsets{};
  }
  return profile.safeAreaInsets;
}

// Follows presented controllers down from the root to the last one; with no root the answer is
// null.
std::shared_ptr<ViewController> Window::topPresentedViewController() const {
  auto vc = rootViewController_;
  while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
  return vc;
}

}  // namespace uikit
