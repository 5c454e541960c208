#pragma once
#include <memory>
#include <vector>

#include "platform/uikit/TabBar.h"
#include "platform/uikit/ViewController.h"

namespace uikit {

class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate() = default;
  virtual bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) {
    return true;
  }
  virtual void didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) {}
};

// Tabs of controllers; the selected one's view fills the space above the tab bar.
class TabBarController : public ViewController {
 public:
  TabBarController() = default;
  std::string className() const override { return "TabBarController"; }

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs, bool animated = false);
  std::size_t selectedIndex() const { return selected_; }
  // Out of range indices are ignored. No delegate question (that is for user taps).
  void setSelectedIndex(std::size_t index);
  std::shared_ptr<ViewController> selectedViewController() const;
  void setSelectedViewController(const std::shared_ptr<ViewController>& vc);
  std::shared_ptr<TabBar> tabBar();
  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }

  // A user's tap on tab `index` (asks the delegate first); the tab bar's buttons call it.
  bool tapTab(std::size_t index);

  void loadView() override;
  void viewDidLoad() override;
  std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
  bool forwardsAppearanceByViewMovement() const override { return false; }
  std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override {
    return selectedViewController();
  }
  std::optional<Rect> frameForChildView(const ViewController& child) override;

 private:
  void select(std::size_t index);
  void installSelectedView();
  Rect contentFrame();
  std::vector<std::shared_ptr<ViewController>> tabs_;
  std::size_t selected_ = 0;
  std::shared_ptr<TabBar> tabBar_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
};

}  // namespace uikit
