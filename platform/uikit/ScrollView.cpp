/*
 * Scrolls by moving the bounds origin, which is the content offset, within limits set by the
 * content size, insets and bounds. Every offset change passes through applyOffset, which updates
 * subclasses before did-scroll goes out. Animated moves, test swipes and drags, and the settle
 * after a drag are queued as main-queue steps that capture animationGeneration_ and do nothing
 * once it has moved, so a newer drag or offset change cancels them. The pan recognizer and the
 * test hooks share one beginDrag, moveDrag, endDrag cycle.
 */
#include "platform/uikit/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/PanGestureRecognizer.h"
#include "platform/uikit/RefreshControl.h"

namespace uikit {

namespace {
constexpr double kScrollAnimationDuration = 0.3;

// t = 0 gives a and t = 1 gives b; t = 0.5 between (0,0) and (0,200) gives (0,100).
Point lerp(Point a, Point b, double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() = default;

// Detaches the previous control first; the new one goes in at index 0, and null only removes.
void ScrollView::setRefreshControl(const std::shared_ptr<RefreshControl>& r) {
  if (refreshControl_) refreshControl_->removeFromSuperview();
  refreshControl_ = r;
  if (r) insertSubview(r, 0);
}

Point ScrollView::minimumContentOffset() const { return Point{-contentInset_.left, -contentInset_.top}; }

// Content 1000 tall, bounds 800 and bottom inset 50 give a maximum y of 250; content shorter than
// the bounds yields the minimum, so that axis cannot move.
Point ScrollView::maximumContentOffset() const {
  Size b = bounds().size;
  Point min = minimumContentOffset();
  return Point{std::max(min.x, contentSize_.width + contentInset_.right - b.width),
               std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

bool ScrollView::scrollsHorizontally() const {
  // The axis with more content than room (horizontal when both or neither, if wider than tall).
  double overX = contentSize_.width - bounds().width();
  double overY = contentSize_.height - bounds().height();
  // Content 375 × 2000 in bounds 375 × 812: overX is 0 and overY is 1188, so the view scrolls
  // vertically.
  if (overX > 0 && overY <= 0) return true;
  if (overY > 0 && overX <= 0) return false;
  return contentSize_.width > contentSize_.height;
}

Point ScrollView::clampOffset(Point p) const {
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  return Point{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

// Equal offsets send no did-scroll; keep holds the view alive if a callback drops its last owner.
void ScrollView::applyOffset(Point p) {
  Rect b = bounds();
  if (b.origin == p) return;
  auto keep = self<ScrollView>();
  b.origin = p;
  setBounds(b);
  contentOffsetDidChange();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// Pending steps compare their captured generation with this counter, so bumping it makes them all
// return without acting.
void ScrollView::cancelScrollAnimation() { ++animationGeneration_; }

// The offset is applied as given, without clamping.
void ScrollView::setContentOffset(Point offset, bool animated) {
  cancelScrollAnimation();
  if (!animated) {
    applyOffset(offset);
    return;
  }
  Point from = contentOffset();
  auto gen = animationGeneration_;
  std::weak_ptr<ScrollView> weak = self<ScrollView>();
  // Ten steps 0.03 s apart; the last uses offset itself, not the blend, so it lands exactly, and
  // only it reports the animation's end.
  for (int i = 1; i <= swipeSteps; ++i) {
    double t = double(i) / swipeSteps;
    foundation::DispatchQueue::main().asyncAfter(
        kScrollAnimationDuration * t, [weak, gen, from, offset, t, i] {
          auto sv = weak.lock();
          if (!sv || sv->animationGeneration_ != gen) return;
          sv->applyOffset(i == swipeSteps ? offset : lerp(from, offset, t));
          if (i == swipeSteps) {
            if (auto d = sv->delegate()) d->scrollViewDidEndScrollingAnimation(*sv);
          }
        });
  }
}

// Moves each axis by the least needed: with visible y 0–800 and r at 900–1000, p.y becomes 200. An
// axis already showing r keeps its offset.
void ScrollView::scrollRectToVisible(const Rect& r, bool animated) {
  Rect visible = bounds();
  Point p = visible.origin;
  if (r.minX() < visible.minX()) {
    p.x = r.minX();
  } else if (r.maxX() > visible.maxX()) {
    p.x = r.maxX() - visible.width();
  }
  if (r.minY() < visible.minY()) {
    p.y = r.minY();
  } else if (r.maxY() > visible.maxY()) {
    p.y = r.maxY() - visible.height();
  }
  setContentOffset(clampOffset(p), animated);
}

void ScrollView::boundsSizeDidChange(Size oldSize) { View::boundsSizeDidChange(oldSize); }

// Rounds to the nearest page: offset 560 over width 375 is 1.49, so page 1; a zero-size view
// reports 0.
long ScrollView::currentPage() const {
  Size b = bounds().size;
  if (scrollsHorizontally()) return b.width > 0 ? long(std::lround(contentOffset().x / b.width)) : 0;
  return b.height > 0 ? long(std::lround(contentOffset().y / b.height)) : 0;
}

// Snaps relative to the page where the drag started, so one gesture turns at most one page: width
// 375, start 375, release at 520 moves 145, past 125, so the target is 750. Velocities are in
// points per ms.
Point ScrollView::pageOffsetFor(Point p, Point velocity) const {
  Size b = bounds().size;
  Point start = panStartOffset_;
  auto snap = [](double pos, double startPos, double v, double page) {
    if (page <= 0) return pos;
    double startPage = std::round(startPos / page);
    double moved = pos - startPos;
    // A flick or a move past a third of the page turns one page in its direction.
    if (v > 0.3 || moved > page / 3) return (startPage + 1) * page;
    if (v < -0.3 || moved < -page / 3) return (startPage - 1) * page;
    return startPage * page;
  };
  Point target = p;
  if (scrollsHorizontally()) {
    target.x = snap(p.x, start.x, velocity.x, b.width);
  } else {
    target.y = snap(p.y, start.y, velocity.y, b.height);
  }
  return clampOffset(target);
}

void ScrollView::beginDrag() {
  cancelScrollAnimation();
  dragging_ = true;
  decelerating_ = false;
  panStartOffset_ = contentOffset();
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::moveDrag(Point offset) { applyOffset(offset); }

void ScrollView::endDrag(Point velocity, bool animatedSettle) {
  auto keep = self<ScrollView>();
  Point here = contentOffset();
  Point target = pagingEnabled_ ? pageOffsetFor(here, velocity) : clampOffset(here);
  // target is passed by reference, so the delegate may move the resting point before decelerate is
  // decided.
  if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, target);
  dragging_ = false;
  // With paging on, the deceleration calls go out even when the target equals the current offset.
  bool decelerate = target != here || pagingEnabled_;
  if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
  if (!decelerate) return;
  decelerating_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
  auto finish = [](ScrollView& sv, Point target) {
    sv.applyOffset(target);
    sv.decelerating_ = false;
    if (auto d = sv.delegate()) d->scrollViewDidEndDecelerating(sv);
  };
  if (!animatedSettle) {
    finish(*this, target);
    return;
  }
  // Incrementing cancels older steps and tags these five, over 0.2 s; the last applies the exact
  // target and ends deceleration.
  auto gen = ++animationGeneration_;
  std::weak_ptr<ScrollView> weak = keep;
  Point from = here;
  const int steps = 5;
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps;
    foundation::DispatchQueue::main().asyncAfter(0.2 * t, [weak, gen, from, target, t, i, finish] {
      auto sv = weak.lock();
      if (!sv || sv->animationGeneration_ != gen) return;
      if (i == steps) {
        finish(*sv, target);
      } else {
        sv->applyOffset(lerp(from, target, t));
      }
    });
  }
}

void ScrollView::swipeToPage(long page, double seconds) {
  Size b = bounds().size;
  Point target = scrollsHorizontally() ? Point{double(page) * b.width, contentOffset().y}
                                       : Point{contentOffset().x, double(page) * b.height};
  target = clampOffset(target);
  beginDrag();
  Point from = contentOffset();
  // beginDrag bumps the generation, so gen must be read after it or every step would be stale.
  auto gen = animationGeneration_;
  std::weak_ptr<ScrollView> weak = self<ScrollView>();
  for (int i = 1; i <= swipeSteps; ++i) {
    double t = double(i) / swipeSteps;
    foundation::DispatchQueue::main().asyncAfter(seconds * t, [weak, gen, from, target, t, i] {
      auto sv = weak.lock();
      if (!sv || sv->animationGeneration_ != gen) return;
      sv->moveDrag(i == swipeSteps ? target : lerp(from, target, t));
      if (i != swipeSteps) return;
      // At rest on the page: the deceleration ends on the next turn.
      sv->dragging_ = false;
      Point at = target;
      if (auto d = sv->delegate()) d->scrollViewWillEndDragging(*sv, Point{}, at);
      if (auto d = sv->delegate()) d->scrollViewDidEndDragging(*sv, true);
      sv->decelerating_ = true;
      if (auto d = sv->delegate()) d->scrollViewWillBeginDecelerating(*sv);
      // Deceleration ends one main-queue turn later, still guarded by the generation.
      foundation::DispatchQueue::main().async([weak, gen] {
        auto sv = weak.lock();
        if (!sv || sv->animationGeneration_ != gen) return;
        sv->decelerating_ = false;
        if (auto d = sv->delegate()) d->scrollViewDidEndDecelerating(*sv);
      });
    });
  }
}

// The same delegate sequence as swipeToPage, run synchronously; decelerating_ is true only during
// will-begin-decelerating.
void ScrollView::swipeToPageInstant(long page) {
  auto keep = self<ScrollView>();
  Size b = bounds().size;
  Point target = scrollsHorizontally() ? Point{double(page) * b.width, contentOffset().y}
                                       : Point{contentOffset().x, double(page) * b.height};
  target = clampOffset(target);
  beginDrag();
  moveDrag(target);
  dragging_ = false;
  if (auto d = delegate()) d->scrollViewWillEndDragging(*this, Point{}, target);
  if (auto d = delegate()) d->scrollViewDidEndDragging(*this, true);
  decelerating_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
  decelerating_ = false;
  if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::dragTo(Point offset, double seconds) {
  beginDrag();
  Point from = contentOffset();
  auto gen = animationGeneration_;
  std::weak_ptr<ScrollView> weak = self<ScrollView>();
  for (int i = 1; i <= swipeSteps; ++i) {
    double t = double(i) / swipeSteps;
    foundation::DispatchQueue::main().asyncAfter(seconds * t, [weak, gen, from, offset, t, i, seconds] {
      auto sv = weak.lock();
      if (!sv || sv->animationGeneration_ != gen) return;
      sv->moveDrag(lerp(from, offset, t));
      if (i != swipeSteps) return;
      // Velocity of the last step, in points per millisecond as the device reports it.
      Point v{(offset.x - from.x) / (seconds * 1000), (offset.y - from.y) / (seconds * 1000)};
      // From 0 to 375 in 0.3 s gives 1.25 points per ms, above the 0.3 flick threshold, so a
      // paging view turns a page.
      sv->endDrag(v, true);
    });
  }
}

// Created on the first call; the weak capture keeps the recognizer from holding the view alive.
std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
  if (!pan_) {
    pan_ = std::make_shared<PanGestureRecognizer>();
    std::weak_ptr<ScrollView> weak = self<ScrollView>();
    pan_->addTarget({}, [weak](GestureRecognizer&) {
      if (auto sv = weak.lock()) sv->handlePan();
    });
    // The scroll pan lets touches through to the content until it recognises.
    pan_->setCancelsTouchesInView(true);
    // A drag mostly along an axis the content cannot move on is not a scroll: it is left to the views around.
    pan_->setShouldBegin([weak](Point t) {
      auto sv = weak.lock();
      if (!sv) return true;
      const EdgeInsets inset = sv->contentInset();
      const Size room = sv->bounds().size;
      // Equal movement on both axes counts as horizontal.
      if (std::fabs(t.y) > std::fabs(t.x)) {
        return sv->alwaysBounceVertical() ||
               sv->contentSize().height + inset.top + inset.bottom > room.height;
      }
      return sv->contentSize().width + inset.left + inset.right > room.width;
    });
    addGestureRecognizer(pan_);
  }
  return pan_;
}

void ScrollView::handlePan() {
  if (!scrollEnabled_) return;
  auto keep = self<ScrollView>();
  switch (pan_->state()) {
    case GestureRecognizerState::began:
      beginDrag();
      break;
    case GestureRecognizerState::changed: {
      Point t = pan_->translationInView(nullptr);
      // The offset is the start minus the translation: start y 100 and a 40 pt pull down give 60.
      // Directional lock keeps only the scrolling axis; with bounces on, limits may be passed
      // until endDrag settles back.
      Point p = panStartOffset_;
      bool horizontal = scrollsHorizontally();
      if (!directionalLock_ || horizontal) p.x -= t.x;
      if (!directionalLock_ || !horizontal) p.y -= t.y;
      if (!bounces_) p = clampOffset(p);
      moveDrag(p);
      break;
    }
    case GestureRecognizerState::ended:
    case GestureRecognizerState::cancelled: {
      Point v = pan_->velocityInView(nullptr);
      // Dragging content follows the finger in the opposite direction; velocity in points per ms.
      endDrag(Point{-v.x / 1000, -v.y / 1000}, true);
      break;
    }
    default:
      break;
  }
}

std::vector<std::string> ScrollView::dumpExtras() const {
  Point o = contentOffset();
  if (o == Point{}) return {};
  return {"offset=" + describe(o)};
}

// Only these three keys are handled here; the rest go to View.
void ScrollView::setValueForKey(const std::string& key, const foundation::Value& value) {
  if (key == "pagingEnabled") {
    setPagingEnabled(value.boolValue());
  } else if (key == "scrollEnabled") {
    setScrollEnabled(value.boolValue());
  } else if (key == "bounces") {
    setBounces(value.boolValue());
  } else {
    View::setValueForKey(key, value);
  }
}

}  // namespace uikit
