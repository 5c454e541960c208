/*
 * Keeps a layer's model geometry, decorations, sublayers and running property animations. Each
 * animatable setter reads the value on screen through current(), stores the new model value and
 * reports the pair to AnimationEngine::propertyChanged, which may attach a PropertyAnimation back
 * through attachAnimation. presentationLayer rebuilds the on-screen state by copying the model and
 * overlaying each animation's value at the run-loop time. Removing animations, and destroying the
 * layer, clear each animation's layer and tell its group, outside the loop over animations_.
 */
#include "platform/uikit/Layer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/uikit/AnimationEngine.h"
#include "platform/uikit/AnimationGroup.h"
#include "platform/uikit/PropertyAnimation.h"

namespace uikit {

namespace {
// Only the bounds size is used: the box is centred on position and, when transformed, is the
// bounding box of the four corners turned about the centre. For example, 100 × 50 rotated by 90°
// gives a 50 × 100 box.
Rect transformedBox(const Rect& bounds, Point position, const AffineTransform& t) {
  double w = bounds.width(), h = bounds.height();
  if (t.isIdentity()) return Rect(position.x - w / 2, position.y - h / 2, w, h);
  Point corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}};
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  for (auto c : corners) {
    Point p = t.apply(c);
    x1 = std::min(x1, p.x);
    y1 = std::min(y1, p.y);
    x2 = std::max(x2, p.x);
    y2 = std::max(y2, p.y);
  }
  return Rect(position.x + x1, position.y + y1, x2 - x1, y2 - y1);
}
}  // namespace

Layer::~Layer() {
  // The layer goes with its view: its animations end unfinished.
  auto running = std::move(animations_);
  for (auto& a : running) {
    a->clearLayer();
    a->group()->animationRemoved(a.get());
  }
}

Rect Layer::frame() const { return transformedBox(bounds_, position_, transform_); }

// The bounds origin is kept and only the size changes; position moves to the frame's centre.
void Layer::setFrame(const Rect& f) {
  Rect b = bounds_;
  if (transform_.isIdentity()) {
    b.size = f.size;
  } else {
    // Keep the transform: the untransformed size that gives this box (scale transforms).
    double sx = std::hypot(transform_.a, transform_.b), sy = std::hypot(transform_.c, transform_.d);
    // Dividing by the column lengths undoes a scale; for example a scale of 2 (a = 2, d = 2) with
    // a frame width of 100 gives a bounds width of 50. A zero scale keeps the frame size.
    b.size = Size{sx != 0 ? f.width() / sx : f.width(), sy != 0 ? f.height() / sy : f.height()};
  }
  setPosition(Point{f.midX(), f.midY()});
  setBounds(b);
}

void Layer::setBounds(const Rect& b) {
  // While animations run, even an unchanged value is reported, because the on-screen value may
  // differ from the model.
  if (b == bounds_ && animations_.empty()) return;
  // Read before assignment, so a new animation can start from what is on screen.
  AnimatedValue from = current(&Layer::bounds_);
  bounds_ = b;
  AnimationEngine::propertyChanged(*this, "bounds", from, bounds_);
}

void Layer::setPosition(Point p) {
  if (p == position_ && animations_.empty()) return;
  AnimatedValue from = current(&Layer::position_);
  position_ = p;
  AnimationEngine::propertyChanged(*this, "position", from, position_);
}

void Layer::setAffineTransform(const AffineTransform& t) {
  if (t == transform_ && animations_.empty()) return;
  AnimatedValue from = current(&Layer::transform_);
  transform_ = t;
  AnimationEngine::propertyChanged(*this, "transform", from, transform_);
}

void Layer::setOpacity(double o) {
  if (o == opacity_ && animations_.empty()) return;
  AnimatedValue from = current(&Layer::opacity_);
  opacity_ = o;
  AnimationEngine::propertyChanged(*this, "opacity", from, opacity_);
}

void Layer::setBackgroundColor(std::optional<Color> c) {
  if (c == backgroundColor_ && animations_.empty()) return;
  // AnimatedValue holds a Color, not an optional, so a missing background animates as clearColor
  // at either end.
  AnimatedValue from = current(&Layer::backgroundColor_).value_or(Color::clearColor());
  backgroundColor_ = c;
  AnimationEngine::propertyChanged(*this, "backgroundColor", from, c.value_or(Color::clearColor()));
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
  // Null and the layer itself are ignored.
  if (!layer || layer.get() == this) return;
  // The extra reference keeps the layer alive while it leaves its old parent, even if the caller's
  // reference points into that parent's list. Because it leaves first, re-inserting into the same
  // parent counts the index after removal.
  auto keep = layer;
  keep->removeFromSuperlayer();
  // Out-of-range indexes append.
  index = std::min(index, sublayers_.size());
  sublayers_.insert(sublayers_.begin() + static_cast<long>(index), keep);
  // The parent is held weakly, so parent and child do not keep each other alive.
  keep->superlayer_ = self<Layer>();
}

void Layer::removeFromSuperlayer() {
  auto parent = superlayer_.lock();
  if (!parent) return;
  auto& subs = parent->sublayers_;
  // Every entry for this layer is erased.
  subs.erase(std::remove_if(subs.begin(), subs.end(), [this](const auto& l) { return l.get() == this; }),
             subs.end());
  superlayer_.reset();
}

void Layer::copyModelInto(Layer& into) const {
  into.bounds_ = bounds_;
  into.position_ = position_;
  into.transform_ = transform_;
  into.opacity_ = opacity_;
  into.hidden_ = hidden_;
  into.backgroundColor_ = backgroundColor_;
  into.cornerRadius_ = cornerRadius_;
  into.masksToBounds_ = masksToBounds_;
  into.borderWidth_ = borderWidth_;
  into.borderColor_ = borderColor_;
  into.shadowColor_ = shadowColor_;
  into.shadowOffset_ = shadowOffset_;
  into.shadowOpacity_ = shadowOpacity_;
  into.shadowRadius_ = shadowRadius_;
  into.shadowPath_ = shadowPath_;
  into.zPosition_ = zPosition_;
  into.name_ = name_;
}

std::shared_ptr<Layer> Layer::presentationLayer() const {
  auto p = std::make_shared<Layer>();
  copyModelInto(*p);
  if (animations_.empty()) return p;
  double now = foundation::RunLoop::main().now();
  // Animations apply in list order, so a later one for the same key overrides an earlier one.
  // Unlisted keys are ignored, and each key expects its matching variant alternative; otherwise
  // std::get throws std::bad_variant_access.
  for (const auto& a : animations_) {
    AnimatedValue v = a->valueAt(now);
    const std::string& k = a->key();
    if (k == "position") {
      p->position_ = std::get<Point>(v);
    } else if (k == "bounds") {
      p->bounds_ = std::get<Rect>(v);
    } else if (k == "opacity") {
      p->opacity_ = std::get<double>(v);
    } else if (k == "transform") {
      p->transform_ = std::get<AffineTransform>(v);
    } else if (k == "backgroundColor") {
      p->backgroundColor_ = std::get<Color>(v);
    }
  }
  return p;
}

void Layer::removeAllAnimations() {
  auto running = std::move(animations_);
  // Makes certain that animations_ is empty after the move.
  animations_.clear();
  for (auto& a : running) {
    a->clearLayer();
    a->group()->animationRemoved(a.get());
  }
}

void Layer::removeAnimationForKey(const std::string& key) {
  // Matches are collected first and notified only after the list is updated, so callbacks see the
  // layer without them. Every animation with the key is removed.
  std::vector<std::shared_ptr<PropertyAnimation>> removed;
  for (auto it = animations_.begin(); it != animations_.end();) {
    if ((*it)->key() == key) {
      removed.push_back(*it);
      it = animations_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& a : removed) {
    a->clearLayer();
    a->group()->animationRemoved(a.get());
  }
}

std::vector<std::string> Layer::animationKeys() const {
  std::vector<std::string> keys;
  for (const auto& a : animations_) keys.push_back(a->key());
  return keys;
}

void Layer::attachAnimation(const std::shared_ptr<PropertyAnimation>& animation) {
  animations_.push_back(animation);
}

void Layer::detachAnimation(const PropertyAnimation* animation) {
  // Matches by pointer identity; an animation that is not attached is a no-op.
  animations_.erase(std::remove_if(animations_.begin(), animations_.end(),
                                   [animation](const auto& a) { return a.get() == animation; }),
                    animations_.end());
}

}  // namespace uikit
