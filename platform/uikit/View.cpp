/*
 * A view keeps its geometry in its layer, and changes in bounds size mark layout and autoresize
 * the subviews. The tree holds subviews by shared pointer downward and the superview by raw
 * pointer upward. attachSubview and detachFromSuperview run the move hooks in a fixed order,
 * notify the whole moved subtree of a window change, and drop the constraints that leave with a
 * subtree. Point conversion goes one level at a time through centre, bounds midpoint and
 * transform. Hit testing tries subviews from front to back, and the animation calls forward to
 * AnimationEngine.
 */
#include "platform/uikit/View.h"

#include <algorithm>

#include "platform/foundation/Console.h"
#include "platform/foundation/MainThread.h"
#include "platform/uikit/AnimationEngine.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

namespace uikit {

View::View(const Rect& frame) : layer_(std::make_shared<Layer>()) {
  // The initial frame is not animated, even inside an animation block.
  layer_->setFrame(frame);
  // The layer keeps a raw back pointer to this view; the destructor clears it again.
  layer_->setOwningView(this);
}

// superview_ is raw; going through weak_from_this gives a shared owner, or null when the superview
// has no shared owner yet.
std::shared_ptr<View> View::superview() const {
  if (!superview_) return nullptr;
  return std::static_pointer_cast<View>(superview_->weak_from_this().lock());
}

// Subviews may be held elsewhere and outlive this view, so their back pointers are cleared rather
// than left dangling.
View::~View() {
  layer_->setOwningView(nullptr);
  for (auto& s : subviews_) s->superview_ = nullptr;
}

Rect View::frame() const { return layer_->frame(); }

// Only a size change triggers layout and autoresizing; moving the origin from (0,0) to (10,0) at
// the same size does neither.
void View::setFrame(const Rect& f) {
  Size old = layer_->bounds().size;
  layer_->setFrame(f);
  if (layer_->bounds().size != old) boundsSizeDidChange(old);
}

Rect View::bounds() const { return layer_->bounds(); }

void View::setBounds(const Rect& b) {
  Size old = layer_->bounds().size;
  layer_->setBounds(b);
  if (b.size != old) boundsSizeDidChange(old);
}

Point View::center() const { return layer_->position(); }
void View::setCenter(Point c) { layer_->setPosition(c); }
AffineTransform View::transform() const { return layer_->affineTransform(); }
void View::setTransform(const AffineTransform& t) { layer_->setAffineTransform(t); }
double View::alpha() const { return layer_->opacity(); }
void View::setAlpha(double a) { layer_->setOpacity(std::clamp(a, 0.0, 1.0)); }
void View::setHidden(bool h) { layer_->setHidden(h); }
std::optional<Color> View::backgroundColor() const { return layer_->backgroundColor(); }
void View::setBackgroundColor(std::optional<Color> c) { layer_->setBackgroundColor(c); }

// The nearest view up the chain with its own tint wins. With none set anywhere, a fixed default
// comes back, so the result is never empty.
std::optional<Color> View::tintColor() const {
  for (const View* v = this; v; v = v->superview_) {
    if (v->tintColor_) return v->tintColor_;
  }
  return Color(0, 122.0 / 255, 1, 1);
}
void View::setTintColor(std::optional<Color> c) { tintColor_ = c; }

void View::boundsSizeDidChange(Size oldSize) {
  setNeedsLayout();
  resizeSubviewsByAutoresizing(oldSize);
}

// Each flexible part of an axis takes an equal share of the change in bounds size. Example: width
// grows by 30 with flexible left margin and width, so there are 2 parts, x moves 15 and width
// grows 15. A flexible right margin alone changes neither, so the right gap absorbs all 30.
void View::resizeSubviewsByAutoresizing(Size oldSize) {
  Size now = bounds().size;
  double dw = now.width - oldSize.width, dh = now.height - oldSize.height;
  for (auto& s : subviews_) {
    AutoresizingMask m = s->autoresizingMask_;
    // Subviews with no mask, or with autoresizing translation off, are left to constraints.
    if (m == Autoresizing::none || !s->translatesAutoresizing_) continue;
    Rect f = s->frame();
    auto share = [](double delta, bool lo, bool mid, bool hi, double& pos, double& len) {
      int parts = int(lo) + int(mid) + int(hi);
      if (parts == 0) return;
      double each = delta / parts;
      if (lo) pos += each;
      if (mid) len += each;
    };
    share(dw, m & Autoresizing::flexibleLeftMargin, m & Autoresizing::flexibleWidth,
          m & Autoresizing::flexibleRightMargin, f.origin.x, f.size.width);
    share(dh, m & Autoresizing::flexibleTopMargin, m & Autoresizing::flexibleHeight,
          m & Autoresizing::flexibleBottomMargin, f.origin.y, f.size.height);
    // A subview whose size changes autoresizes its own subviews in turn through setFrame.
    s->setFrame(f);
  }
}

// ---- tree ----

void View::addSubview(const std::shared_ptr<View>& view) { attachSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) { attachSubview(view, index); }

// The target is just above sibling. When view already sits earlier in this superview, removing it
// shifts sibling down one. Example: [v,a,b] with v above a gives it=1, index 2, then 1; after the
// erase, [a,b] becomes [a,v,b].
void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view,
                                     const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  // An unknown sibling sends the view to the top here, and to the bottom in the below variant.
  if (it == subviews_.end()) return addSubview(view);
  std::size_t index = static_cast<std::size_t>(it - subviews_.begin()) + 1;
  if (view->superview_ == this) {
    auto cur = std::find(subviews_.begin(), subviews_.end(), view);
    if (cur < it) --index;
  }
  attachSubview(view, index);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view,
                                     const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return insertSubview(view, 0);
  std::size_t index = static_cast<std::size_t>(it - subviews_.begin());
  if (view->superview_ == this) {
    auto cur = std::find(subviews_.begin(), subviews_.end(), view);
    if (cur < it) --index;
  }
  attachSubview(view, index);
}

// Only the order changes: no hooks run and no layout is marked. A view that is not a subview is
// ignored.
void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.push_back(keep);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  auto keep = *it;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin(), keep);
}

// Refuses null, itself, or any of its ancestors, since adding an ancestor would make a cycle.
// Hooks run in this order: willMoveToSuperview, willMoveToWindow over the subtree, removal from
// the old superview, insertion, didMoveToSuperview, window notification, didAddSubview.
void View::attachSubview(const std::shared_ptr<View>& view, std::size_t index) {
  TESVANE_ASSERT_MAIN_THREAD();
  if (!view || view.get() == this) return;
  for (const View* a = superview_; a; a = a->superview_) {
    if (a == view.get()) {
      foundation::print("View: cannot add an ancestor as a subview");
      return;
    }
  }
  // A local owner, since `view` may refer to an entry of a subviews_ vector that is erased below
  // and may hold the last reference.
  auto keep = view;
  // Null while this view is still being constructed; hooks then see no superview object yet.
  auto me = std::static_pointer_cast<View>(weak_from_this().lock());
  if (keep->superview_ == this) {
    // Moving inside the same superview: only the order changes.
    auto it = std::find(subviews_.begin(), subviews_.end(), keep);
    subviews_.erase(it);
    // The index is clamped to the count after removal. [a,b,c] moving a to 3 erases to [b,c] and
    // inserts at 2, giving [b,c,a].
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), keep);
    return;
  }
  auto oldWindow = keep->window();
  auto newWindow = window();
  keep->willMoveToSuperview(me);
  // Window hooks run only when the window actually changes; the stack walk reaches every
  // descendant.
  if (oldWindow != newWindow) {
    std::vector<View*> stack{keep.get()};
    while (!stack.empty()) {
      View* v = stack.back();
      stack.pop_back();
      v->willMoveToWindow(newWindow);
      for (auto& s : v->subviews_) stack.push_back(s.get());
    }
  }
  // Detached from its previous superview first, which then lays out again without it.
  if (View* old = keep->superview_) {
    old->willRemoveSubview(keep);
    old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), keep));
    old->setNeedsLayout();
  }
  subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), keep);
  keep->superview_ = this;
  keep->didMoveToSuperview();
  if (oldWindow != newWindow) keep->notifyWindowChange(oldWindow, newWindow);
  didAddSubview(keep);
  setNeedsLayout();
  // A view that was already marked is reported to the layout engine again now that it hangs under
  // this one.
  if (keep->needsLayout_) LayoutEngine::viewMarked(*keep);
}

void View::removeFromSuperview() { detachFromSuperview(true); }

void View::detachFromSuperview(bool) {
  TESVANE_ASSERT_MAIN_THREAD();
  View* sup = superview_;
  if (!sup) return;
  auto me = std::static_pointer_cast<View>(weak_from_this().lock());
  auto oldWindow = window();
  // The order mirrors attachSubview: the superview and window will-hooks run before anything is
  // removed.
  willMoveToSuperview(nullptr);
  if (oldWindow) {
    std::vector<View*> stack{this};
    while (!stack.empty()) {
      View* v = stack.back();
      stack.pop_back();
      v->willMoveToWindow(nullptr);
      for (auto& s : v->subviews_) stack.push_back(s.get());
    }
  }
  sup->willRemoveSubview(me);
  // Constraints held above that tie this subtree to the rest go with it.
  for (View* a = sup; a; a = a->superview_) {
    std::vector<std::shared_ptr<LayoutConstraint>> gone;
    for (const auto& c : a->constraints_) {
      for (auto item : {c->firstItem(), c->secondItem()}) {
        if (item && (item.get() == this || item->isDescendantOfView(me))) {
          gone.push_back(c);
          break;
        }
      }
    }
    for (auto& c : gone) a->removeConstraint(c);
  }
  // Keep this view alive until the hooks below have run, even when the superview held the last reference.
  auto it = std::find_if(sup->subviews_.begin(), sup->subviews_.end(),
                         [this](const auto& v) { return v.get() == this; });
  auto keepAlive = *it;
  sup->subviews_.erase(it);
  superview_ = nullptr;
  didMoveToSuperview();
  if (oldWindow) notifyWindowChange(oldWindow, nullptr);
  sup->setNeedsLayout();
}

// keep holds this view alive during the hooks. Leaving every window drops the layer's animations.
// The controller owning this root view hears only about gaining or losing a window, not about
// moving between windows.
void View::notifyWindowChange(const std::shared_ptr<Window>& oldWindow,
                              const std::shared_ptr<Window>& newWindow) {
  (void)oldWindow;
  auto keep = weak_from_this().lock();
  if (!newWindow) layer_->removeAllAnimations();
  didMoveToWindow();
  if (auto vc = viewController_.lock(); vc && bool(oldWindow) != bool(newWindow)) {
    vc->rootViewWindowChanged(newWindow != nullptr);
  }
  // A copy, so hooks that add or remove subviews cannot invalidate the loop.
  auto subs = subviews_;
  for (auto& s : subs) s->notifyWindowChange(oldWindow, newWindow);
}

// A view counts as a descendant of itself.
bool View::isDescendantOfView(const std::shared_ptr<View>& view) const {
  if (!view) return false;
  for (const View* v = this; v; v = v->superview_) {
    if (v == view.get()) return true;
  }
  return false;
}

// Returns true when the first responder is not a view in this subtree. Otherwise it returns
// whether that responder resigned, except that force falls back to the base Responder call and
// then reports true.
bool View::endEditing(bool force) {
  auto responder = Responder::currentFirstResponder();
  auto view = std::dynamic_pointer_cast<View>(responder);
  if (!view || !view->isDescendantOfView(self<View>())) return true;
  bool resigned = view->resignFirstResponder();
  if (!resigned && force) {
    // Forced: the responder goes even when it would rather stay.
    view->Responder::resignFirstResponder();
    return true;
  }
  return resigned;
}

// Only a tree whose root is a Window has a window; a detached subtree gives null.
std::shared_ptr<Window> View::window() const {
  const View* v = this;
  while (v->superview_) v = v->superview_;
  if (auto w = dynamic_cast<const Window*>(v)) {
    return std::static_pointer_cast<Window>(const_cast<Window*>(w)->weak_from_this().lock());
  }
  return nullptr;
}

// Depth first with this view checked first, and the first match wins;
// viewWithAccessibilityIdentifier below searches the same way.
std::shared_ptr<View> View::viewWithTag(long tag) {
  if (tag_ == tag) return self<View>();
  for (auto& s : subviews_) {
    if (auto found = s->viewWithTag(tag)) return found;
  }
  return nullptr;
}

std::shared_ptr<View> View::viewWithAccessibilityIdentifier(const std::string& id) {
  if (accessibilityIdentifier_ == id) return self<View>();
  for (auto& s : subviews_) {
    if (auto found = s->viewWithAccessibilityIdentifier(id)) return found;
  }
  return nullptr;
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
  Rect f = frame();
  Size s = sizeThatFits(f.size);
  setFrame(Rect(f.origin, s));
}

std::shared_ptr<Responder> View::nextResponder() const {
  if (auto vc = viewController_.lock()) return vc;
  return superview();
}

// ---- coordinates ----

Point View::pointToSuperview(Point p) const {
  // Bounds to superview coordinates: take the offset from the bounds midpoint, transform it, then
  // add the centre. Bounds (0,0,100,50) with centre (200,100) and no transform map (0,0) to
  // (150,75).
  Rect b = bounds();
  Point d{p.x - b.midX(), p.y - b.midY()};
  Point t = transform().apply(d);
  Point c = center();
  return Point{c.x + t.x, c.y + t.y};
}

// Exact inverse of pointToSuperview; hitTest uses it to step into each subview.
Point View::pointFromSuperview(Point p) const {
  Point c = center();
  Point d = transform().inverted().apply(Point{p.x - c.x, p.y - c.y});
  Rect b = bounds();
  return Point{d.x + b.midX(), d.y + b.midY()};
}

// Climbs to the root's coordinates, then descends into `to`; with no `to`, the result stays in the
// root's coordinates.
Point View::convertPointToView(Point p, const std::shared_ptr<View>& to) const {
  const View* v = this;
  while (v->superview_) {
    p = v->pointToSuperview(p);
    v = v->superview_;
  }
  if (!to) return p;
  return to->convertPointFromView(p, nullptr);
}

Point View::convertPointFromView(Point p, const std::shared_ptr<View>& from) const {
  if (from) p = from->convertPointToView(p, nullptr);
  std::vector<const View*> chain;
  // The chain leaves out the root, whose coordinates are the shared frame, and is applied from the
  // root side down.
  for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->pointFromSuperview(p);
  return p;
}

namespace {
// Encloses the four converted corners, so under rotation the result is the axis-aligned box around
// them and can be larger than the input.
Rect boxOf(const Point (&pts)[4]) {
  double x1 = pts[0].x, y1 = pts[0].y, x2 = pts[0].x, y2 = pts[0].y;
  for (auto& p : pts) {
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
  }
  return Rect(x1, y1, x2 - x1, y2 - y1);
}
}  // namespace

Rect View::convertRectToView(const Rect& r, const std::shared_ptr<View>& to) const {
  Point pts[4] = {convertPointToView({r.minX(), r.minY()}, to), convertPointToView({r.maxX(), r.minY()}, to),
                  convertPointToView({r.minX(), r.maxY()}, to), convertPointToView({r.maxX(), r.maxY()}, to)};
  return boxOf(pts);
}

Rect View::convertRectFromView(const Rect& r, const std::shared_ptr<View>& from) const {
  Point pts[4] = {
      convertPointFromView({r.minX(), r.minY()}, from), convertPointFromView({r.maxX(), r.minY()}, from),
      convertPointFromView({r.minX(), r.maxY()}, from), convertPointFromView({r.maxX(), r.maxY()}, from)};
  return boxOf(pts);
}

TraitCollection View::traitCollection() const { return Device::currentDevice().traitCollection(); }

// Each inset is how far this view's bounds, in window coordinates, reach past the window's safe
// rectangle on that side, floored at 0. With a top safe inset of 47, a view at y=0 gets 47 and a
// view at y=100 gets 0. Outside a window all insets are 0.
EdgeInsets View::safeAreaInsets() const {
  auto w = window();
  if (!w) return EdgeInsets{};
  EdgeInsets ws = w->safeAreaInsets();
  Rect wb = w->bounds();
  Rect safe = wb.inset(ws);
  Rect mine = convertRectToView(bounds(), nullptr);
  auto over = [](double v) { return v > 0 ? v : 0.0; };
  return EdgeInsets{over(safe.minY() - mine.minY()), over(safe.minX() - mine.minX()),
                    over(mine.maxY() - safe.maxY()), over(mine.maxX() - safe.maxX())};
}

// Hidden views, views with interaction off, and views with alpha below 0.01 are skipped with their
// whole subtree. A point outside bounds is never passed to subviews, even ones that stick out. The
// last, frontmost subview that hits wins; otherwise this view does.
std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
  if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01) return nullptr;
  if (!pointInside(point, event)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto s = *it;
    if (auto hit = s->hitTest(s->pointFromSuperview(point), event)) return hit;
  }
  return self<View>();
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

// ---- layout ----

void View::setNeedsLayout() {
  needsLayout_ = true;
  LayoutEngine::viewMarked(*this);
}

void View::layoutIfNeeded() { LayoutEngine::layoutIfNeeded(*this); }

// Prints at most once for the lifetime of this view.
void View::reportUnsatisfiableConstraintsOnce() {
  if (constraintWarningPrinted_) return;
  constraintWarningPrinted_ = true;
  foundation::print("layout: unable to satisfy the constraints of " + className() +
                    (accessibilityIdentifier_.empty() ? "" : " #" + accessibilityIdentifier_) +
                    "; keeping its frame");
}

// The constraint is not added twice. One held by another view is moved here. Layout is marked here
// and on the first item's superview.
void View::addConstraint(const std::shared_ptr<LayoutConstraint>& c) {
  if (!c) return;
  if (std::find(constraints_.begin(), constraints_.end(), c) == constraints_.end()) constraints_.push_back(c);
  if (auto holder = c->installedOn(); holder && holder.get() != this) holder->removeConstraint(c);
  c->setInstalledOn(self<View>());
  setNeedsLayout();
  if (auto f = c->firstItem()) {
    if (auto s = f->superview()) s->setNeedsLayout();
  }
}

// Index 0 holds the horizontal priority and 1 the vertical, as for compression resistance below.
float View::contentHuggingPriorityForAxis(LayoutConstraintAxis axis) const {
  return hugging_[axis == LayoutConstraintAxis::horizontal ? 0 : 1];
}

void View::setContentHuggingPriority(float priority, LayoutConstraintAxis axis) {
  hugging_[axis == LayoutConstraintAxis::horizontal ? 0 : 1] = priority;
  if (auto s = superview()) s->setNeedsLayout();
}

float View::contentCompressionResistancePriorityForAxis(LayoutConstraintAxis axis) const {
  return compressionResistance_[axis == LayoutConstraintAxis::horizontal ? 0 : 1];
}

void View::setContentCompressionResistancePriority(float priority, LayoutConstraintAxis axis) {
  compressionResistance_[axis == LayoutConstraintAxis::horizontal ? 0 : 1] = priority;
  if (auto s = superview()) s->setNeedsLayout();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
  for (auto& c : cs) addConstraint(c);
}

// Unknown constraints are ignored. installedOn is cleared only while it still points here, so a
// constraint already moved by addConstraint keeps its new holder.
void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& c) {
  auto it = std::find(constraints_.begin(), constraints_.end(), c);
  if (it == constraints_.end()) return;
  auto keep = *it;
  constraints_.erase(it);
  if (keep->installedOn().get() == this) keep->setInstalledOn({});
  setNeedsLayout();
  // The views it placed are placed by their superviews' passes, which must run again without it.
  for (const auto& item : {keep->firstItem(), keep->secondItem()}) {
    if (!item) continue;
    if (auto s = item->superview(); s && s.get() != this) s->setNeedsLayout();
  }
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
  for (auto& c : cs) removeConstraint(c);
}

// ---- gestures ----

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  if (!g) return;
  // A recognizer belongs to one view: it is taken from its old view, and adding it twice keeps one
  // entry.
  if (auto old = g->view(); old && old.get() != this) old->removeGestureRecognizer(g);
  if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), g) == gestureRecognizers_.end()) {
    gestureRecognizers_.push_back(g);
  }
  g->setView(self<View>());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
  auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), g);
  if (it == gestureRecognizers_.end()) return;
  (*it)->setView({});
  gestureRecognizers_.erase(it);
}

// ---- animations ----

void View::animateWithDuration(double duration, const std::function<void()>& animations) {
  // The short forms pass zero delay and no options.
  AnimationEngine::run({duration, 0, 0}, animations, nullptr);
}

void View::animateWithDuration(double duration, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
  AnimationEngine::run({duration, 0, 0}, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, AnimationOptions options,
                               const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
  AnimationEngine::run({duration, delay, options}, animations, std::move(completion));
}

void View::animateWithDuration(double duration, double delay, double dampingRatio, double velocity,
                               AnimationOptions options, const std::function<void()>& animations,
                               std::function<void(bool)> completion) {
  // The true flag with damping and velocity selects the spring form.
  AnimationEngine::run({duration, delay, options, true, dampingRatio, velocity}, animations,
                       std::move(completion));
}

void View::transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to,
                              double duration, AnimationOptions options,
                              std::function<void(bool)> completion) {
  AnimationEngine::run(
      {duration, 0, options},
      [&] {
        if (!from || !to) return;
        if (auto sup = from->superview()) {
          auto it = std::find(sup->subviews_.begin(), sup->subviews_.end(), from);
          // `to` takes from's index, which pushes `from` up one; removing `from` then leaves `to`
          // in its old slot. Nothing changes when `from` has no superview.
          sup->insertSubview(to, static_cast<std::size_t>(it - sup->subviews_.begin()));
          from->removeFromSuperview();
        }
      },
      std::move(completion));
}

// The view argument is unused; only the block runs, inside the animation.
void View::transitionWithView(const std::shared_ptr<View>&, double duration, AnimationOptions options,
                              const std::function<void()>& animations, std::function<void(bool)> completion) {
  AnimationEngine::run({duration, 0, options}, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& block) {
  AnimationEngine::performWithoutAnimation(block);
}

void View::setAnimationRepeatCount(double count) { AnimationEngine::setRepeatCount(count); }
bool View::areAnimationsEnabled() { return AnimationEngine::enabled(); }
void View::setAnimationsEnabled(bool enabled) { AnimationEngine::setEnabled(enabled); }

// Keys not listed here go to Responder. cornerRadius and borderWidth accept the bare and the
// layer-prefixed names, but masksToBounds accepts only the prefixed one.
void View::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "tag") {
    setTag(static_cast<long>(value.integerValue()));
  } else if (key == "alpha") {
    setAlpha(value.doubleValue());
  } else if (key == "hidden") {
    setHidden(value.boolValue());
  } else if (key == "accessibilityIdentifier") {
    setAccessibilityIdentifier(value.string());
  } else if (key == "stringId") {
    setStringId(value.string());
  } else if (key == "clipsToBounds") {
    setClipsToBounds(value.boolValue());
  } else if (key == "userInteractionEnabled") {
    setUserInteractionEnabled(value.boolValue());
  } else if (key == "layer.cornerRadius" || key == "cornerRadius") {
    layer_->setCornerRadius(value.doubleValue());
  } else if (key == "layer.borderWidth" || key == "borderWidth") {
    layer_->setBorderWidth(value.doubleValue());
  } else if (key == "layer.masksToBounds") {
    layer_->setMasksToBounds(value.boolValue());
  } else {
    Responder::setValueForKey(key, value);
  }
}

}  // namespace uikit
