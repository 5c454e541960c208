#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/TransitionModifier.h"
#include "platform/uikit/View.h"

namespace uikit {

class NavigationController;
class TabBarController;
class TabBarItem;

enum class ModalPresentationStyle {
  fullScreen,
  pageSheet,
  formSheet,
  currentContext,
  overFullScreen,
  overCurrentContext
};

// A screen: a lazily built root view plus the life-cycle calls that window, navigation, tab bar,
// presentation and containment make. Owned by shared_ptr; parent and presenter links are weak.
class ViewController : public Responder {
 public:
  // nibName: the interface file that builds the view ("" = loadView's plain view).
  explicit ViewController(std::string nibName = "");
  ~ViewController() override;
  std::string className() const override { return "ViewController"; }

  // Built on first access (interface file or loadView), then viewDidLoad once.
  std::shared_ptr<View> view();
  std::shared_ptr<View> viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(const std::shared_ptr<View>& view);
  void loadViewIfNeeded() { view(); }
  const std::string& nibName() const { return nibName_; }

  // Overridable life cycle.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool) {}
  virtual void viewDidAppear(bool) {}
  virtual void viewWillDisappear(bool) {}
  virtual void viewDidDisappear(bool) {}
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}
  virtual bool prefersStatusBarHidden() const { return false; }
  // The child whose preference counts instead of this controller's (containers answer their shown child).
  virtual std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const { return nullptr; }
  // Asks the shown controllers again and updates the application's status bar.
  void setNeedsStatusBarAppearanceUpdate();
  // The status bar the key window's controllers ask for now.
  static bool statusBarHiddenForKeyWindow();
  virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
  virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
  // Shared-element transitions: called on the controller being shown, at push, present, pop or dismiss.
  virtual void willStartAnimatingFrom(const std::shared_ptr<ViewController>&) {}

  bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
  void setModalPresentationCapturesStatusBarAppearance(bool c) { capturesStatusBar_ = c; }
  Size preferredContentSize() const { return preferredContentSize_; }
  void setPreferredContentSize(Size s) { preferredContentSize_ = s; }
  const std::string& title() const { return title_; }
  virtual void setTitle(std::string t) { title_ = std::move(t); }
  ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
  std::shared_ptr<TabBarItem> tabBarItem();
  ControllerTransitionOptions& transitionOptions() { return transitionOptions_; }

  // Length of animated present, dismiss, push and pop.
  static constexpr double transitionDuration = 0.3;

  // Presentation. Completion on main after the transition (0.3 s animated, the next turn otherwise).
  // A controller that already presents refuses (prints; no completion); so does one on its way out, or one
  // whose view is not in a window. Answers whether the presentation was taken.
  bool presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                             std::function<void()> completion = nullptr);
  // Dismisses what this controller presents, or this controller when it is presented.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
  bool isBeingPresented() const { return beingPresented_; }
  // Interactive dismissal (driven by the transition animator): the dismissal starts now and completes or
  // is undone on main at the end.
  bool beginInteractiveDismiss();
  void endInteractiveDismiss(bool finish, bool animated);
  bool isBeingDismissed() const { return beingDismissed_; }

  // Containment.
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
  // The frame this container gives `child`'s view; none when it places it only on installing it. A child's
  // view takes it as it loads, before viewDidLoad, so what the child builds there has its final width.
  virtual std::optional<Rect> frameForChildView(const ViewController& child);
  // The nearest navigation / tab bar controller among the parents (and presenters' parents for navigation).
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  std::shared_ptr<Responder> nextResponder() const override;

  // Appearance bookkeeping used by containers: will-calls now, did-calls at end. Calls are forwarded to
  // childViewControllersForAppearance(); a controller never gets two will-appear calls in a row.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  enum class Appearance { disappeared, appearing, appeared, disappearing };
  Appearance appearance() const { return appearance_; }
  bool isVisible() const {
    return appearance_ == Appearance::appeared || appearance_ == Appearance::appearing;
  }
  virtual std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const;
  // Containers that call the children's appearance themselves answer false; plain controllers forward
  // appearance to children whose views are inside their own, and to children whose views come and go.
  virtual bool forwardsAppearanceByViewMovement() const { return true; }

  // Test hook: deliver a memory warning to this controller and its children and presented controller.
  void memoryWarning();

 protected:
  // Containers and presentation set the links.
  friend class NavigationController;
  friend class TabBarController;
  friend class ViewDeckController;
  void setParent(const std::weak_ptr<ViewController>& parent) { parent_ = parent; }

 private:
  struct Dismissal;
  std::shared_ptr<Dismissal> prepareDismissal(bool animated);
  static void completeDismissal(const std::shared_ptr<Dismissal>& d);
  static void undoDismissal(const std::shared_ptr<Dismissal>& d);
  std::shared_ptr<Dismissal> pendingDismissal_;
  // The controller that hosts presentations for this one (its outermost parent).
  std::shared_ptr<ViewController> presentationHost();
  // What dismissViewControllerAnimated acts on: this or the nearest parent in a presentation.
  std::shared_ptr<ViewController> presentationParticipant();
  friend class View;
  // A child's root view entered or left a window while its parent was on screen.
  void rootViewWindowChanged(bool inWindow);

  std::string nibName_;
  std::shared_ptr<View> view_;
  bool loadingView_ = false;
  std::string title_;
  Size preferredContentSize_;
  bool capturesStatusBar_ = false;
  ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::fullScreen;
  std::shared_ptr<TabBarItem> tabBarItem_;
  ControllerTransitionOptions transitionOptions_;
  std::shared_ptr<ViewController> presented_;
  std::weak_ptr<ViewController> presenting_;
  bool beingPresented_ = false;
  bool beingDismissed_ = false;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::weak_ptr<ViewController> parent_;
  Appearance appearance_ = Appearance::disappeared;
  bool appearanceAnimated_ = false;
};

}  // namespace uikit
