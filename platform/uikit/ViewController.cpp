/*
 * Manages a controller's lazily loaded root view, its child controllers, the appearance callbacks
 * passed down to children whose views sit inside its view, and modal presentation and dismissal.
 * Presentation always starts from the top-most ancestor in the containment chain (the host), so a
 * child presents on behalf of its container. Dismissal is split into prepare, complete and undo
 * steps that share one Dismissal record, so an interactive dismissal can either finish or roll
 * back exactly what was prepared. Finishing steps run on the main queue through afterTransition,
 * and status-bar visibility is recomputed from the key window's whole presentation chain.
 */
#include "platform/uikit/ViewController.h"

#include <algorithm>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MainThread.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TabBarController.h"
#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/TransitionAnimator.h"
#include "platform/uikit/Window.h"

namespace uikit {

namespace {
// Runs `then` after an animated transition, or on the next turn.
void afterTransition(bool animated, std::function<void()> then) {
  // Even without animation the work waits for a later turn, so completions never run inside the
  // call that started the transition.
  if (animated) {
    foundation::DispatchQueue::main().asyncAfter(ViewController::transitionDuration, std::move(then));
  } else {
    foundation::DispatchQueue::main().async(std::move(then));
  }
}
}  // namespace

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {}

ViewController::~ViewController() {
  if (view_) view_->setOwningViewController({});
}

std::shared_ptr<View> ViewController::view() {
  if (view_) return view_;
  // Guards against re-entry: if loadView, or something it calls, asks for the view again, it gets
  // nullptr instead of recursing.
  if (loadingView_) {
    foundation::print(className() + ": view requested while it loads");
    return nullptr;
  }
  loadingView_ = true;
  loadView();
  if (!view_) {
    foundation::print(className() + ": loadView made no view; using a plain one");
    setView(std::make_shared<View>(Screen::mainScreen().bounds()));
  }
  loadingView_ = false;
  // The parent can choose the child's frame, but only once the parent's view is loaded, so this
  // never forces the parent to load. The base frameForChildView returns nullopt, which leaves the
  // frame unchanged.
  if (auto parent = parentViewController(); parent && parent->isViewLoaded()) {
    if (auto frame = parent->frameForChildView(*this)) view_->setFrame(*frame);
  }
  // Runs after loadingView_ is cleared, so viewDidLoad may call view() and gets the loaded view.
  viewDidLoad();
  return view_;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
  // Setting the same view is a no-op. Otherwise the old view's back-link to this controller is
  // cleared before the new view gets it.
  if (view_ == view) return;
  if (view_) view_->setOwningViewController({});
  view_ = view;
  if (view_) view_->setOwningViewController(self<ViewController>());
}

void ViewController::loadView() {
  if (!nibName_.empty()) {
    // The interface file sets the owner's view outlet; a file without one gives its first view.
    auto objects = Nib::loadNibNamed(nibName_, shared_from_this());
    // Loading with this controller as owner may already have set view_ through the outlet; the
    // first View among the loaded objects is used only if it did not.
    if (!view_) {
      for (auto& o : objects) {
        if (auto v = std::dynamic_pointer_cast<View>(o)) {
          setView(v);
          break;
        }
      }
    }
    return;
  }
  // With no interface file, the view is screen-sized and follows its superview's size changes.
  auto v = std::make_shared<View>(Screen::mainScreen().bounds());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  setView(v);
}

std::optional<Rect> ViewController::frameForChildView(const ViewController&) { return std::nullopt; }

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
  // Made once, from the title at the first request; later calls return the same item.
  if (!tabBarItem_) tabBarItem_ = std::make_shared<TabBarItem>(title_);
  return tabBarItem_;
}

// ---- appearance ----

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const {
  std::vector<std::shared_ptr<ViewController>> out;
  for (const auto& c : children_) {
    // Only children whose loaded view lies inside this view are forwarded to, so a child added
    // before its view is placed gets no callbacks from this pass.
    if (c->isViewLoaded() && view_ && c->view_->isDescendantOfView(view_)) out.push_back(c);
  }
  return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  if (appearing) {
    // A repeated begin in the same direction is ignored, so viewWillAppear is not called twice.
    // The view is loaded before viewWillAppear so the override can use it.
    if (appearance_ == Appearance::appeared || appearance_ == Appearance::appearing) return;
    appearance_ = Appearance::appearing;
    appearanceAnimated_ = animated;
    view();
    viewWillAppear(animated);
  } else {
    if (appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing) return;
    appearance_ = Appearance::disappearing;
    appearanceAnimated_ = animated;
    viewWillDisappear(animated);
  }
  // Children begin after their parent's own callback, so a parent's viewWillAppear runs before its
  // children's.
  for (auto& c : childViewControllersForAppearance()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  // The animated flag comes from the matching begin call, because end takes no argument.
  bool animated = appearanceAnimated_;
  if (appearance_ == Appearance::appearing) {
    appearance_ = Appearance::appeared;
    viewDidAppear(animated);
  } else if (appearance_ == Appearance::disappearing) {
    appearance_ = Appearance::disappeared;
    viewDidDisappear(animated);
  } else {
    // End without a pending begin does nothing, and children are left untouched.
    return;
  }
  for (auto& c : childViewControllersForAppearance()) c->endAppearanceTransition();
}

void ViewController::rootViewWindowChanged(bool inWindow) {
  auto parent = parent_.lock();
  if (!parent || !parent->forwardsAppearanceByViewMovement()) return;
  // Moves only a child whose parent has fully appeared, and does it at once without animation:
  // begin and end back to back.
  if (parent->appearance_ != Appearance::appeared) return;  // the parent's own transition forwards
  beginAppearanceTransition(inWindow, false);
  endAppearanceTransition();
}

// ---- containment ----

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  // Null or self is ignored, and re-adding to the same parent is a no-op. A child of another
  // parent is removed first. Only willMoveToParentViewController is called here.
  if (!child || child.get() == this) return;
  if (child->parent_.lock().get() == this) return;
  if (child->parent_.lock()) child->removeFromParentViewController();
  child->willMoveToParentViewController(self<ViewController>());
  children_.push_back(child);
  child->parent_ = self<ViewController>();
}

void ViewController::removeFromParentViewController() {
  auto parent = parent_.lock();
  if (!parent) return;
  // Holds a strong reference so that erasing this controller from the parent's list cannot destroy
  // it mid-call.
  auto keep = self<ViewController>();
  auto& list = parent->children_;
  list.erase(std::remove(list.begin(), list.end(), keep), list.end());
  parent_.reset();
  didMoveToParentViewController(nullptr);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  // Walks the parent chain upward, not counting this controller, and returns the nearest
  // navigation controller.
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  }
  return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
  }
  return nullptr;
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
  // Superview of the root view first, then the parent controller, then the presenter.
  if (view_) {
    if (auto s = view_->superview()) return s;
  }
  if (auto p = parent_.lock()) return p;
  return presenting_.lock();
}

// ---- presentation ----

std::shared_ptr<ViewController> ViewController::presentationHost() {
  auto host = self<ViewController>();
  while (auto p = host->parent_.lock()) host = p;
  return host;
}

std::shared_ptr<ViewController> ViewController::presentationParticipant() {
  // Nearest controller in the chain, this one included, that presents or is presented.
  for (auto c = self<ViewController>(); c; c = c->parent_.lock()) {
    if (c->presented_ || c->presenting_.lock()) return c;
  }
  return nullptr;
}

bool ViewController::presentViewController(const std::shared_ptr<ViewController>& vc, bool animated,
                                           std::function<void()> completion) {
  TESVANE_ASSERT_MAIN_THREAD();
  if (!vc) return false;
  auto host = presentationHost();
  if (host->presented_) {
    foundation::print("Attempt to present " + vc->className() + " on " + host->className() +
                      " which is already presenting " + host->presented_->className());
    return false;
  }
  // What it presented would go with it, left over the screen with no presenter.
  if (host->beingDismissed_) {
    foundation::print("Attempt to present " + vc->className() + " on " + host->className() +
                      " while it is being dismissed");
    return false;
  }
  // A controller already presented or already a child cannot be presented.
  if (vc->presenting_.lock() || vc->parent_.lock()) {
    foundation::print("Attempt to present " + vc->className() + " which is already shown elsewhere");
    return false;
  }
  auto window = host->isViewLoaded() ? host->view_->window() : nullptr;
  if (!window) {
    foundation::print("Attempt to present " + vc->className() + " on " + host->className() +
                      " whose view is not in the window hierarchy");
    return false;
  }
  host->presented_ = vc;
  vc->presenting_ = host;
  vc->beingPresented_ = true;
  // Over styles leave the presenter on screen: it gets no disappearance callbacks and its view
  // stays in the window.
  bool overContext = vc->presentationStyle_ == ModalPresentationStyle::overCurrentContext ||
                     vc->presentationStyle_ == ModalPresentationStyle::overFullScreen;

  // May load vc's view and run its viewDidLoad; the frame is then forced to the window bounds.
  auto v = vc->view();
  v->setFrame(window->bounds());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  TransitionAnimator::shared().willShow(vc, host, TransitionAnimator::Kind::present, animated);
  if (!overContext) host->beginAppearanceTransition(false, animated);
  vc->beginAppearanceTransition(true, animated);
  // Added as the front-most subview of the window, above the presenter.
  window->addSubview(v);

  // Held weakly so the pending step does not keep the presenter alive; vc is captured strongly.
  std::weak_ptr<ViewController> weakHost = host;
  afterTransition(animated, [vc, weakHost, overContext, completion = std::move(completion)] {
    auto host = weakHost.lock();
    vc->beingPresented_ = false;
    // Dismissed before the presentation finished: the dismissal ends both transitions and the presenter's
    // view must stay in the window.
    bool dismissing = vc->beingDismissed_;
    if (!dismissing) vc->endAppearanceTransition();
    // Skipped if a dismissal has started or the host now presents something else.
    if (host && !dismissing && !overContext && host->isViewLoaded() && host->presented_ == vc) {
      // A full-screen presentation covers the presenter: its view leaves the window.
      host->view_->removeFromSuperview();
      host->endAppearanceTransition();
    }
    vc->setNeedsStatusBarAppearanceUpdate();
    if (completion) completion();
  });
  return true;
}

struct ViewController::Dismissal {
  std::shared_ptr<ViewController> presenter;
  std::vector<std::shared_ptr<ViewController>> stack;  // target first, top last
  // Record what prepareDismissal changed, so completeDismissal and undoDismissal reverse only
  // that.
  bool presenterViewReinserted = false;
  bool presenterAppears = false;
  std::function<void()> completion;
};

std::shared_ptr<ViewController::Dismissal> ViewController::prepareDismissal(bool animated) {
  auto me = presentationParticipant();
  if (!me) return nullptr;
  auto d = std::make_shared<Dismissal>();
  std::shared_ptr<ViewController> target;
  // Example: A presents B and B presents C. Called on A, the target is B and the stack is [B, C].
  // Called on B, the target is C. Called on C, the presenter is B and the target is C.
  if (me->presented_) {
    d->presenter = me;
    target = me->presented_;
  } else {
    d->presenter = me->presenting_.lock();
    target = me;
  }
  // A target already being dismissed yields nullptr, so a second dismissal is ignored.
  if (!d->presenter || target->beingDismissed_) return nullptr;
  // Everything presented above the target goes too; only the top one sees the disappearance.
  d->stack.push_back(target);
  while (d->stack.back()->presented_) d->stack.push_back(d->stack.back()->presented_);
  auto top = d->stack.back();
  // Marks every controller in the stack, so presenting on any of them is refused until the
  // dismissal ends.
  for (auto& c : d->stack) c->beingDismissed_ = true;

  auto& presenter = d->presenter;
  auto window = top->isViewLoaded() ? top->view_->window() : nullptr;
  TransitionAnimator::shared().willShow(presenter, top, TransitionAnimator::Kind::dismiss, animated);
  top->beginAppearanceTransition(false, animated);
  // Only a full-screen presentation removed the presenter's view. It is inserted at the target
  // view's index, which places it just below the presented views.
  if (window && presenter->isViewLoaded() && !presenter->view_->window()) {
    // The presenter comes back under the presented views.
    auto pv = presenter->view_;
    pv->setFrame(window->bounds());
    auto& subs = window->subviews();
    auto it = std::find(subs.begin(), subs.end(), target->view_);
    window->insertSubview(pv, static_cast<std::size_t>(it - subs.begin()));
    d->presenterViewReinserted = true;
  }
  // A presenter that never disappeared (over styles) gets no appearance callbacks.
  if (presenter->appearance_ != Appearance::appeared) {
    presenter->beginAppearanceTransition(true, animated);
    d->presenterAppears = true;
  }
  return d;
}

void ViewController::completeDismissal(const std::shared_ptr<Dismissal>& d) {
  auto top = d->stack.back();
  // Goes from the top down, removing each view and breaking both presentation links.
  for (auto it = d->stack.rbegin(); it != d->stack.rend(); ++it) {
    auto& c = *it;
    if (c->isViewLoaded()) c->view_->removeFromSuperview();
    c->beingDismissed_ = false;
    if (auto p = c->presenting_.lock()) p->presented_.reset();
    c->presenting_.reset();
  }
  // Modal transitions end with the controller that shows.
  if (d->presenterAppears) d->presenter->endAppearanceTransition();
  top->endAppearanceTransition();
  for (auto& c : d->stack) {
    // Controllers between the target and the top never began disappearing, so their state is set
    // without callbacks.
    if (c != top) c->appearance_ = Appearance::disappeared;
  }
  d->presenter->setNeedsStatusBarAppearanceUpdate();
  if (d->completion) d->completion();
}

void ViewController::undoDismissal(const std::shared_ptr<Dismissal>& d) {
  auto top = d->stack.back();
  // Reverses the prepared transitions: the top starts appearing again, and a presenter that was
  // appearing starts disappearing. Both then end at once.
  top->beginAppearanceTransition(true, true);
  if (d->presenterAppears) d->presenter->beginAppearanceTransition(false, true);
  if (d->presenterViewReinserted && d->presenter->isViewLoaded()) d->presenter->view_->removeFromSuperview();
  for (auto& c : d->stack) c->beingDismissed_ = false;
  if (d->presenterAppears) d->presenter->endAppearanceTransition();
  top->endAppearanceTransition();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  TESVANE_ASSERT_MAIN_THREAD();
  auto d = prepareDismissal(animated);
  if (!d) {
    // Nothing to dismiss: the completion still runs, on a later turn.
    if (completion && !presentationParticipant())
      foundation::DispatchQueue::main().async(std::move(completion));
    return;
  }
  d->completion = std::move(completion);
  // The closure owns the record, which keeps the controllers alive until completion.
  afterTransition(animated, [d] { completeDismissal(d); });
}

bool ViewController::beginInteractiveDismiss() {
  pendingDismissal_ = prepareDismissal(true);
  return pendingDismissal_ != nullptr;
}

void ViewController::endInteractiveDismiss(bool finish, bool animated) {
  // Taken out first, so a second end call finds nothing and returns.
  auto d = std::move(pendingDismissal_);
  pendingDismissal_.reset();
  if (!d) return;
  // After the duration, finishing completes the dismissal and cancelling undoes it.
  afterTransition(animated, [d, finish] { finish ? completeDismissal(d) : undoDismissal(d); });
}

bool ViewController::statusBarHiddenForKeyWindow() {
  auto window = Application::sharedApplication().keyWindow();
  auto vc = window ? window->rootViewController() : nullptr;
  if (!vc) return Application::sharedApplication().isStatusBarHidden();
  // The front-most full-screen presentation decides (or one that captures the status bar).
  for (auto p = vc->presentedViewController(); p; p = p->presentedViewController()) {
    bool over = p->presentationStyle_ == ModalPresentationStyle::overCurrentContext ||
                p->presentationStyle_ == ModalPresentationStyle::overFullScreen;
    if (!over || p->capturesStatusBar_) vc = p;
  }
  while (auto child = vc->childViewControllerForStatusBarHidden()) vc = child;
  return vc->prefersStatusBarHidden();
}

void ViewController::setNeedsStatusBarAppearanceUpdate() {
  // Recomputed for the key window as a whole, not from this controller alone.
  Application::sharedApplication().setStatusBarHidden(statusBarHiddenForKeyWindow());
}

void ViewController::memoryWarning() {
  didReceiveMemoryWarning();
  // Iterates over a copy, so a child that leaves its parent during the warning does not disturb
  // the loop. The presented chain is then reached through recursion.
  for (auto& c : std::vector<std::shared_ptr<ViewController>>(children_)) c->memoryWarning();
  if (presented_) presented_->memoryWarning();
}

}  // namespace uikit
