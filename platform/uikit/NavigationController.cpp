/*
 * Manages a stack of view controllers under a title bar. The root from the constructor is adopted
 * lazily on first use. Push, pop, pop-to and setViewControllers all go through transition, which
 * diffs old and new stacks, starts containment and appearance calls and installs the new top view.
 * The remaining steps (removing the old view, ending appearance, finishing containment, refreshing
 * the bar) wait in one pending end. A newer transition runs that end first, and a generation
 * counter keeps a stale scheduled end from running twice. An interactive pop brackets appearance
 * calls and either completes or reverses them.
 */
#include "platform/uikit/NavigationController.h"

#include <algorithm>
#include <map>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TransitionAnimator.h"

namespace uikit {

namespace {
// The system's own back title, in the language the app runs in (the system brings its translations).
std::string systemBackTitle() {
  static const std::map<std::string, std::string> kTitles = {
      {"de", "Zurück"}, {"es", "Atrás"}, {"fr", "Retour"}, {"it", "Indietro"},
      {"pt", "Voltar"}, {"ru", "Назад"}, {"uk", "Назад"}};
  std::string language = foundation::Bundle::main().preferredLocalization();
  // Keeps only the language part, so "pt-BR" or "pt_BR" becomes "pt"; with no separator
  // find_first_of gives npos and substr keeps the whole string, and an unlisted language falls
  // back to "Back".
  language = language.substr(0, language.find_first_of("-_"));
  auto it = kTitles.find(language);
  return it != kTitles.end() ? it->second : "Back";
}

bool contains(const std::vector<std::shared_ptr<ViewController>>& list,
              const std::shared_ptr<ViewController>& vc) {
  return std::find(list.begin(), list.end(), vc) != list.end();
}
}  // namespace

void NavigationBar::show(const std::string& title, const std::optional<std::string>& backTitle) {
  const Rect b = bounds();
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<Label>();
    titleLabel_->setTextAlignment(TextAlignment::center);
    titleLabel_->setAutoresizingMask(Autoresizing::flexibleWidth);
    addSubview(titleLabel_);
  }
  // Re-laid out on every call: inset 96 pt from each side, with the width clamped at zero on bars
  // narrower than 192 pt.
  titleLabel_->setFrame(Rect(96, 0, std::max(0.0, b.width() - 192), b.height()));
  titleLabel_->setText(title);
  // No back title means the root is showing, so any existing button is taken off the bar.
  if (!backTitle) {
    if (backButton_) backButton_->removeFromSuperview();
    backButton_ = nullptr;
    return;
  }
  // Created once and reused for later titles; the action holds the bar weakly and reads
  // backHandler_ at tap time, so a handler set after creation is still the one called.
  if (!backButton_) {
    backButton_ = std::make_shared<Button>(Rect(8, 0, 88, b.height()));
    backButton_->setAccessibilityIdentifier("back");
    std::weak_ptr<NavigationBar> weak = self<NavigationBar>();
    backButton_->addAction(
        [weak](Control&) {
          auto bar = weak.lock();
          if (bar && bar->backHandler_) bar->backHandler_();
        },
        ControlEvents::touchUpInside);
    addSubview(backButton_);
  }
  backButton_->setTitle(*backTitle, ControlState::normal);
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : pendingRoot_(std::move(root)) {}

// Adoption needs self<ViewController>(), so it waits until the controller is first used; every
// public accessor calls this first, and moving pendingRoot_ out makes later calls no-ops.
void NavigationController::adoptRoot() {
  if (!pendingRoot_) return;
  auto root = std::move(pendingRoot_);
  pendingRoot_.reset();
  addChildViewController(root);
  stack_.push_back(root);
  root->didMoveToParentViewController(self<ViewController>());
}

std::vector<std::shared_ptr<ViewController>> NavigationController::viewControllers() {
  adoptRoot();
  return stack_;
}

std::shared_ptr<ViewController> NavigationController::topViewController() {
  adoptRoot();
  return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() {
  if (auto p = presentedViewController()) return p;
  return topViewController();
}

// Only the top controller has appearance calls forwarded to it.
std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const {
  if (stack_.empty()) return {};
  return {stack_.back()};
}

void NavigationController::loadView() {
  auto v = std::make_shared<View>(Screen::mainScreen().bounds());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  setView(v);
}

void NavigationController::viewDidLoad() {
  adoptRoot();
  installTopView();
  if (!barHidden_) view()->addSubview(navigationBar());
}

Rect NavigationController::contentFrame() { return view()->bounds(); }

// Every controller in the stack fills the whole content area; controllers not in the stack get no
// frame from here.
std::optional<Rect> NavigationController::frameForChildView(const ViewController& child) {
  for (const auto& vc : stack_) {
    if (vc.get() == &child) return contentFrame();
  }
  return std::nullopt;
}

void NavigationController::installTopView() {
  if (stack_.empty() || !isViewLoaded()) return;
  auto v = stack_.back()->view();
  v->setFrame(contentFrame());
  v->setAutoresizingMask(Autoresizing::flexibleWidth | Autoresizing::flexibleHeight);
  // Keeps the bar above the content when the bar is already in this view.
  if (bar_ && bar_->superview() == viewIfLoaded()) {
    viewIfLoaded()->insertSubviewBelowSubview(v, bar_);
  } else {
    viewIfLoaded()->addSubview(v);
  }
  refreshBar();
}

void NavigationController::refreshBar() {
  if (!bar_ || stack_.empty()) return;
  std::optional<std::string> back;
  // The back title names the controller beneath the top; an empty title there falls back to the
  // localized system title.
  if (stack_.size() > 1) {
    const auto& beneath = stack_[stack_.size() - 2]->title();
    back = beneath.empty() ? systemBackTitle() : beneath;
  }
  bar_->show(stack_.back()->title(), back);
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    // The bar sits below the status area: 44 pt down on notched devices, 20 otherwise.
    double top = Device::currentDevice().profile().hasNotch() ? 44 : 20;
    // As wide as the stack, which a container (a side menu) may make narrower than the screen.
    double width = isViewLoaded() ? viewIfLoaded()->bounds().width() : Screen::mainScreen().bounds().width();
    bar_ = std::make_shared<NavigationBar>(Rect(0, top, width, NavigationBar::height));
    bar_->setAutoresizingMask(Autoresizing::flexibleWidth);
    std::weak_ptr<NavigationController> weak = self<NavigationController>();
    bar_->setBackHandler([weak] {
      if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    });
    refreshBar();
  }
  return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  // Recorded even before the view loads; viewDidLoad reads it to decide whether to add the bar.
  barHidden_ = hidden;
  if (!isViewLoaded()) return;
  if (hidden) {
    if (bar_) bar_->removeFromSuperview();
  } else {
    auto bar = navigationBar();
    Rect frame = bar->frame();
    // The bar may have been created at screen width before the view existed, so it is resized to
    // the current view width.
    frame.size.width = viewIfLoaded()->bounds().width();
    bar->setFrame(frame);
    viewIfLoaded()->addSubview(bar);
    refreshBar();
  }
}

// Runs the waiting end at once; bumping generation_ makes the already scheduled run find a
// mismatch and skip.
void NavigationController::finishPending() {
  if (!pendingEnd_) return;
  auto end = std::move(pendingEnd_);
  pendingEnd_ = nullptr;
  ++generation_;
  end();
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> after, bool animated,
                                      bool push) {
  adoptRoot();
  // The previous transition must be complete before stack_ is diffed, or its removals and
  // appearance ends would interleave with this one.
  finishPending();
  auto before = stack_;
  auto oldTop = before.empty() ? nullptr : before.back();
  auto newTop = after.empty() ? nullptr : after.back();
  // Example: before [A, B] and after [A, C] gives added [C] and removed [B]; A gets no containment
  // calls.
  std::vector<std::shared_ptr<ViewController>> added, removed;
  for (auto& vc : after) {
    if (!contains(before, vc)) added.push_back(vc);
  }
  for (auto& vc : before) {
    if (!contains(after, vc)) removed.push_back(vc);
  }
  auto me = self<ViewController>();
  // Only the first half of containment happens now; removeFromParentViewController and
  // didMoveToParentViewController wait for the end.
  for (auto& vc : added) addChildViewController(vc);
  for (auto& vc : removed) vc->willMoveToParentViewController(nullptr);
  stack_ = after;

  // Appearance calls and deferral apply only when this controller is visible and the top actually
  // changes.
  bool visible = isVisible();
  bool topChanges = oldTop != newTop;
  if (visible && topChanges) {
    // Loads the incoming view before the animator and appearance calls see it.
    if (newTop) newTop->view();
    TransitionAnimator::shared().willShow(
        newTop, oldTop, push ? TransitionAnimator::Kind::push : TransitionAnimator::Kind::pop, animated);
    // The leaving controller hears first, as on the device.
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (newTop) newTop->beginAppearanceTransition(true, animated);
  }
  if (topChanges) installTopView();

  auto weakSelf = std::weak_ptr<NavigationController>(std::static_pointer_cast<NavigationController>(me));
  auto end = [weakSelf, oldTop, newTop, added, removed, visible, topChanges] {
    auto nav = weakSelf.lock();
    if (!nav) return;
    if (topChanges && oldTop && oldTop->isViewLoaded() &&
        oldTop->viewIfLoaded()->superview() == nav->viewIfLoaded()) {
      oldTop->viewIfLoaded()->removeFromSuperview();
    }
    if (visible && topChanges) {
      if (oldTop) oldTop->endAppearanceTransition();
      if (newTop) newTop->endAppearanceTransition();
    }
    for (auto& vc : removed) vc->removeFromParentViewController();
    for (auto& vc : added) vc->didMoveToParentViewController(nav);
    nav->refreshBar();
  };
  // Without a visible top change nothing animates, so the end runs right away.
  if (!visible || !topChanges) {
    end();
    return;
  }
  pendingEnd_ = end;
  auto gen = ++generation_;
  // Does nothing if finishPending or a newer transition already took the end.
  auto run = [weakSelf, gen] {
    auto nav = weakSelf.lock();
    if (!nav || nav->generation_ != gen || !nav->pendingEnd_) return;
    auto e = std::move(nav->pendingEnd_);
    nav->pendingEnd_ = nullptr;
    e();
  };
  // Animated transitions end after transitionDuration; otherwise on the next main-queue turn.
  if (animated) {
    foundation::DispatchQueue::main().asyncAfter(transitionDuration, run);
  } else {
    foundation::DispatchQueue::main().async(run);
  }
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& vcs,
                                              bool animated) {
  adoptRoot();
  // Direction comes from the new top: absent from the current stack counts as a push, so [A, B]
  // set to [A] animates as a pop.
  bool push = !vcs.empty() && !contains(stack_, vcs.back());
  transition(vcs, animated, push);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& vc, bool animated) {
  adoptRoot();
  // Refused if missing, already in this stack, already another controller's child, or presented.
  if (!vc || contains(stack_, vc) || vc->parentViewController() || vc->presentingViewController()) {
    foundation::print("NavigationController: cannot push " + (vc ? vc->className() : std::string("nothing")) +
                      ": it is already shown");
    return;
  }
  auto after = stack_;
  after.push_back(vc);
  transition(after, animated, true);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  adoptRoot();
  // The root cannot be popped; nothing changes and null is returned.
  if (stack_.size() < 2) return nullptr;
  auto top = stack_.back();
  auto after = stack_;
  after.pop_back();
  transition(after, animated, false);
  return top;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
  adoptRoot();
  if (stack_.size() < 2) return {};
  return popToViewController(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& vc, bool animated) {
  adoptRoot();
  auto it = std::find(stack_.begin(), stack_.end(), vc);
  // A controller not in the stack, or already on top, pops nothing and starts no transition.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
  std::vector<std::shared_ptr<ViewController>> after(stack_.begin(), it + 1);
  transition(after, animated, false);
  return popped;
}

bool NavigationController::beginInteractivePop() {
  adoptRoot();
  finishPending();
  // Any pending transition end runs first; needs at least two controllers and no interactive pop
  // already under way.
  if (stack_.size() < 2 || interactive_) return false;
  auto leaving = stack_.back();
  auto showing = stack_[stack_.size() - 2];
  interactive_ = std::make_unique<InteractivePop>(InteractivePop{leaving, showing});
  TransitionAnimator::shared().willShow(showing, leaving, TransitionAnimator::Kind::pop, true);
  leaving->beginAppearanceTransition(false, true);
  showing->beginAppearanceTransition(true, true);
  if (isViewLoaded()) {
    auto v = showing->view();
    v->setFrame(contentFrame());
    // The revealed view goes under the leaving one so the leaving view can be dragged away over
    // it.
    viewIfLoaded()->insertSubviewBelowSubview(v, leaving->view());
  }
  return true;
}

void NavigationController::endInteractivePop(bool finish, bool animated) {
  if (!interactive_) return;
  auto pop = std::move(interactive_);
  std::weak_ptr<NavigationController> weakSelf =
      std::static_pointer_cast<NavigationController>(shared_from_this());
  // Scheduled directly, not through pendingEnd_, so finishPending does not hurry it. Finishing
  // removes the leaving controller from stack_ without a transition; cancelling begins both
  // appearance transitions again in the opposite direction before ending them, so each controller
  // ends where it started.
  auto end = [weakSelf, leaving = pop->leaving, showing = pop->showing, finish] {
    auto nav = weakSelf.lock();
    if (!nav) return;
    if (finish) {
      if (leaving->isViewLoaded()) leaving->viewIfLoaded()->removeFromSuperview();
      auto& st = nav->stack_;
      st.erase(std::remove(st.begin(), st.end(), leaving), st.end());
      leaving->endAppearanceTransition();
      showing->endAppearanceTransition();
      leaving->willMoveToParentViewController(nullptr);
      leaving->removeFromParentViewController();
    } else {
      leaving->beginAppearanceTransition(true, true);
      showing->beginAppearanceTransition(false, true);
      if (showing->isViewLoaded()) showing->viewIfLoaded()->removeFromSuperview();
      showing->endAppearanceTransition();
      leaving->endAppearanceTransition();
    }
    nav->refreshBar();
  };
  if (animated) {
    foundation::DispatchQueue::main().asyncAfter(transitionDuration, end);
  } else {
    foundation::DispatchQueue::main().async(end);
  }
}

}  // namespace uikit
