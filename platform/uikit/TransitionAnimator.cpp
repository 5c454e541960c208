/*
 * Keeps a log of transitions and drives one interactive dismissal at a time. willShow picks the
 * options that apply, takes the transition ids that both controllers' loaded view trees share, and
 * appends a record. beginDismiss asks the controller or its navigation controller to start an
 * interactive pop or dismiss. update and apply then store progress and per-view modifiers. finish
 * or cancel clear that state, mark the newest record's outcome, and tell the controller how it
 * ended.
 */
#include "platform/uikit/TransitionAnimator.h"

#include <algorithm>
#include <set>

#include "platform/foundation/Console.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace uikit {

namespace {
// Depth first, v included: gathers the id of every enabled view that has a non-empty id, and the
// set collapses duplicates.
void collectIds(const std::shared_ptr<View>& v, std::set<std::string>& out) {
  if (!v) return;
  const auto& t = v->transitionOptions();
  if (t.isEnabled && !t.transitionId.empty()) out.insert(t.transitionId);
  for (auto& s : v->subviews()) collectIds(s, out);
}
}  // namespace

TransitionAnimator& TransitionAnimator::shared() {
  static TransitionAnimator t;
  return t;
}

// Example: a push whose shown controller has transitions off uses its navigation controller's
// options. If those are off too, the record keeps "none" and no matched ids, and
// willStartAnimatingFrom is not called.
void TransitionAnimator::willShow(const std::shared_ptr<ViewController>& shown,
                                  const std::shared_ptr<ViewController>& from, Kind kind, bool animated) {
  if (!shown) return;
  Record r;
  r.kind = kind;
  r.fromClass = from ? from->className() : "";
  r.toClass = shown->className();
  r.animationType = "none";
  r.animated = animated;
  // A push or pop follows its navigation controller's switch unless the shown controller turned its own on.
  auto* options = &shown->transitionOptions();
  if (!options->isEnabled && (kind == Kind::push || kind == Kind::pop)) {
    if (auto nav = shown->navigationController(); nav && nav->transitionOptions().isEnabled)
      options = &nav->transitionOptions();
  }
  const auto& opts = *options;
  if (opts.isEnabled) {
    bool modal = kind == Kind::present || kind == Kind::dismiss;
    r.animationType = modal ? opts.modalAnimationType : opts.navigationAnimationType;
    std::set<std::string> a, b;
    if (shown->isViewLoaded()) collectIds(shown->viewIfLoaded(), a);
    if (from && from->isViewLoaded()) collectIds(from->viewIfLoaded(), b);
    // Both std::sets are sorted, which set_intersection needs; {a,b,c} and {b,c,d} give matchedIds
    // [b,c].
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r.matchedIds));
    // Going back counts too: the screen returned to follows what the leaving one showed last.
    shown->willStartAnimatingFrom(from);
  }
  // beginDismiss marks the state active before asking the controller to begin, so a record made
  // during that begin is flagged interactive.
  r.interactive = interactive_.active;
  // The latest records only, so a long session does not grow without end.
  if (records_.size() >= 1000) records_.erase(records_.begin(), records_.begin() + 500);
  records_.push_back(std::move(r));
}

void TransitionAnimator::beginDismiss(const std::shared_ptr<ViewController>& vc, bool pop) {
  if (interactive_.active) {
    foundation::print("transition: an interactive transition is already running");
    return;
  }
  if (!vc) return;
  // The state is set first and reset if the controller refuses, so a failed begin leaves nothing
  // active and no record outcome changes.
  interactive_ = Interactive{true, pop, 0, vc};
  applied_.clear();
  if (pop) {
    // For a pop, the target is vc itself when it is a navigation controller, otherwise the one
    // containing it. The weak pointer is retargeted to it, which finish and cancel rely on when
    // they static-cast.
    auto nav = std::dynamic_pointer_cast<NavigationController>(vc);
    if (!nav) nav = vc->navigationController();
    if (!nav || !nav->beginInteractivePop()) {
      interactive_ = Interactive{};
      return;
    }
    interactive_.vc = nav;
  } else if (!vc->beginInteractiveDismiss()) {
    interactive_ = Interactive{};
  }
}

void TransitionAnimator::update(double progress) {
  if (!interactive_.active) return;
  // Example: 1.3 stores 1 and -0.2 stores 0.
  interactive_.progress = std::clamp(progress, 0.0, 1.0);
}

void TransitionAnimator::apply(const std::vector<TransitionModifier>& modifiers,
                               const std::shared_ptr<View>& view) {
  // Views are keyed by raw pointer, so a second call for the same view replaces its modifiers
  // instead of adding an entry.
  if (!interactive_.active || !view) return;
  for (auto& a : applied_) {
    if (a.view == view.get()) {
      a.modifiers = modifiers;
      return;
    }
  }
  applied_.push_back(Applied{view.get(), modifiers});
}

void TransitionAnimator::finish(bool animated) {
  if (!interactive_.active) return;
  auto vc = interactive_.vc.lock();
  bool pop = interactive_.pop;
  // The state is cleared before the controller is called, so a beginDismiss reached from that call
  // is not refused as already running. A controller freed since begin simply ends the transition.
  interactive_ = Interactive{};
  if (!records_.empty()) records_.back().outcome = "finished";
  if (!vc) return;
  if (pop) {
    std::static_pointer_cast<NavigationController>(vc)->endInteractivePop(true, animated);
  } else {
    vc->endInteractiveDismiss(true, animated);
  }
}

// Mirrors finish, but passes false so the pop or dismiss is undone, and marks the outcome
// "cancelled".
void TransitionAnimator::cancel(bool animated) {
  if (!interactive_.active) return;
  auto vc = interactive_.vc.lock();
  bool pop = interactive_.pop;
  interactive_ = Interactive{};
  if (!records_.empty()) records_.back().outcome = "cancelled";
  if (!vc) return;
  if (pop) {
    std::static_pointer_cast<NavigationController>(vc)->endInteractivePop(false, animated);
  } else {
    vc->endInteractiveDismiss(false, animated);
  }
}

// Drops a running interactive transition without telling its controller.
void TransitionAnimator::reset() {
  interactive_ = Interactive{};
  records_.clear();
  applied_.clear();
}

}  // namespace uikit
