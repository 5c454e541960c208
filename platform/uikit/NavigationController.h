#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/ViewController.h"

namespace uikit {

class Button;
class Label;

// The bar across the top of a navigation stack (shown unless hidden): the top controller's title, and below
// the root a back button (id "back", titled with the controller beneath) that pops the stack.
class NavigationBar : public View {
 public:
  using View::View;
  std::string className() const override { return "NavigationBar"; }
  static constexpr double height = 44;
  // No back title: no back button.
  void show(const std::string& title, const std::optional<std::string>& backTitle);
  void setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<Button> backButton() const { return backButton_; }

 private:
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::function<void()> backHandler_;
};

// A stack of controllers; the top one's view fills the container.
class NavigationController : public ViewController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);
  std::string className() const override { return "NavigationController"; }

  std::vector<std::shared_ptr<ViewController>> viewControllers();
  void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs, bool animated = false);
  std::shared_ptr<ViewController> topViewController();
  // The top controller, or what it presents.
  std::shared_ptr<ViewController> visibleViewController();
  void pushViewController(const std::shared_ptr<ViewController>& vc, bool animated);
  std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
  std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& vc,
                                                                   bool animated);

  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  std::shared_ptr<NavigationBar> navigationBar();

  void loadView() override;
  void viewDidLoad() override;
  std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
  bool forwardsAppearanceByViewMovement() const override { return false; }
  std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override {
    return stack_.empty() ? nullptr : stack_.back();
  }
  std::optional<Rect> frameForChildView(const ViewController& child) override;

  // Interactive pop (the transition animator drives it).
  bool beginInteractivePop();
  void endInteractivePop(bool finish, bool animated);

 private:
  // Changes the stack from `before` to `after` with appearance calls and a view swap.
  void transition(std::vector<std::shared_ptr<ViewController>> after, bool animated, bool push);
  void adoptRoot();
  void installTopView();
  // The bar shows the top controller's title and the way back to the one beneath.
  void refreshBar();
  void finishPending();
  Rect contentFrame();

  std::shared_ptr<ViewController> pendingRoot_;
  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  // A transition in flight: its end (run early when another transition starts).
  std::function<void()> pendingEnd_;
  std::uint64_t generation_ = 0;
  struct InteractivePop {
    std::shared_ptr<ViewController> leaving;
    std::shared_ptr<ViewController> showing;
  };
  std::unique_ptr<InteractivePop> interactive_;
};

}  // namespace uikit
