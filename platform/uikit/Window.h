#pragma once
#include <memory>

#include "platform/uikit/View.h"

namespace uikit {

class ViewController;

// The root of a view tree shown on the screen. The key window is what the driver taps and dumps.
class Window : public View {
 public:
  explicit Window(const Rect& frame = Rect());
  ~Window() override;
  std::string className() const override { return "Window"; }

  std::shared_ptr<ViewController> rootViewController() const { return rootViewController_; }
  // Replaces the root; when the window is visible the old root disappears and the new one appears.
  void setRootViewController(const std::shared_ptr<ViewController>& vc);
  // Loads the root's view at once, installs it filling the window, with appearance calls.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  bool isVisible() const { return visible_; }
  double windowLevel() const { return windowLevel_; }
  void setWindowLevel(double l) { windowLevel_ = l; }

  // From the device profile and the orientation: top > 20 only on a notched screen.
  EdgeInsets safeAreaInsets() const;

  // The top of the presentation chain from the root (what the user sees).
  std::shared_ptr<ViewController> topPresentedViewController() const;

 private:
  void installRootView();
  std::shared_ptr<ViewController> rootViewController_;
  bool visible_ = false;
  double windowLevel_ = 0;
};

}  // namespace uikit
