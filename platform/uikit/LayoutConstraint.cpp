/*
 * Implements a constraint's lifetime in the view tree. Activating it finds the nearest common
 * ancestor of its items and installs it there through View::addConstraint, which records the
 * holder in installedOn_. isActive simply checks that holder, and deactivation asks the holder to
 * remove the constraint. Changing the constant, priority or multiplier of an active constraint
 * marks both items and their superviews for layout. description renders the relation for log
 * messages.
 */
#include "platform/uikit/LayoutConstraint.h"

#include <vector>

#include "platform/foundation/Console.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/View.h"

namespace uikit {

namespace {
// With no second item, the first item itself is the holder. Otherwise the walk goes up from a,
// returning the first view that b descends from, or null when they are in different trees.
std::shared_ptr<View> commonAncestor(const std::shared_ptr<View>& a, const std::shared_ptr<View>& b) {
  if (!b) return a;
  for (auto x = a; x; x = x->superview()) {
    if (b->isDescendantOfView(x)) return x;
  }
  return nullptr;
}

const char* attributeName(LayoutAttribute a) {
  switch (a) {
    case LayoutAttribute::left:
      return "left";
    case LayoutAttribute::right:
      return "right";
    case LayoutAttribute::top:
      return "top";
    case LayoutAttribute::bottom:
      return "bottom";
    case LayoutAttribute::leading:
      return "leading";
    case LayoutAttribute::trailing:
      return "trailing";
    case LayoutAttribute::width:
      return "width";
    case LayoutAttribute::height:
      return "height";
    case LayoutAttribute::centerX:
      return "centerX";
    case LayoutAttribute::centerY:
      return "centerY";
    // notAnAttribute and any other value print as "none".
    default:
      return "none";
  }
}
}  // namespace

LayoutConstraint::LayoutConstraint(const std::shared_ptr<View>& first, LayoutAttribute firstAttribute,
                                   LayoutRelation relation, const std::shared_ptr<View>& second,
                                   LayoutAttribute secondAttribute, double multiplier, double constant)
    : first_(first),
      second_(second),
      firstAttribute_(firstAttribute),
      secondAttribute_(secondAttribute),
      relation_(relation),
      multiplier_(multiplier),
      constant_(constant) {}

std::shared_ptr<LayoutConstraint> LayoutConstraint::constraintWithItem(const std::shared_ptr<View>& first,
                                                                       LayoutAttribute firstAttribute,
                                                                       LayoutRelation relation,
                                                                       const std::shared_ptr<View>& second,
                                                                       LayoutAttribute secondAttribute,
                                                                       double multiplier, double constant) {
  return std::make_shared<LayoutConstraint>(first, firstAttribute, relation, second, secondAttribute,
                                            multiplier, constant);
}

void LayoutConstraint::markItemsForLayout() const {
  // Superviews are marked too, because a parent's layout pass solves its constraints.
  for (auto item : {firstItem(), secondItem()}) {
    if (!item) continue;
    item->setNeedsLayout();
    if (auto s = item->superview()) s->setNeedsLayout();
  }
}

void LayoutConstraint::setConstant(double c) {
  // An unchanged constant is ignored; the priority and multiplier setters mark layout on every
  // call.
  if (c == constant_) return;
  constant_ = c;
  if (isActive()) markItemsForLayout();
}

void LayoutConstraint::setPriority(float p) {
  priority_ = p;
  if (isActive()) markItemsForLayout();
}

void LayoutConstraint::setMultiplier(double m) {
  multiplier_ = m;
  if (isActive()) markItemsForLayout();
}

void LayoutConstraint::setFirstItem(const std::shared_ptr<View>& v, LayoutAttribute a) {
  // Changing an item does not move an installed constraint to a new holder.
  first_ = v;
  firstAttribute_ = a;
}

void LayoutConstraint::setSecondItem(const std::shared_ptr<View>& v, LayoutAttribute a) {
  second_ = v;
  secondAttribute_ = a;
}

void LayoutConstraint::setActive(bool active) {
  if (active == isActive()) return;
  if (!active) {
    // An inactive constraint returns early above, so this runs only when a holder exists.
    if (auto holder = installedOn()) holder->removeConstraint(self<LayoutConstraint>());
    return;
  }
  auto first = firstItem();
  // A constraint without a live first item silently stays inactive.
  if (!first) return;
  auto holder = commonAncestor(first, secondItem());
  if (!holder) {
    // The constraint stays inactive; the message names it through description.
    foundation::print("layout: cannot activate " + description() + ": the items share no ancestor");
    return;
  }
  holder->addConstraint(self<LayoutConstraint>());
}

void LayoutConstraint::activateConstraints(
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  // Each constraint activates on its own, so one that fails does not stop the rest.
  for (const auto& c : constraints) c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(
    const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  for (const auto& c : constraints) c->setActive(false);
}

std::string LayoutConstraint::description() const {
  auto f = firstItem();
  auto s = secondItem();
  std::string text = (f ? f->className() : std::string("nil")) + "." + attributeName(firstAttribute_);
  text += relation_ == LayoutRelation::equal             ? " == "
          : relation_ == LayoutRelation::lessThanOrEqual ? " <= "
                                                         : " >= ";
  if (s) {
    text += s->className() + "." + attributeName(secondAttribute_);
    // A multiplier of 1 and a constant of 0 are omitted. A negative constant prints as " - "
    // followed by its magnitude, so a constant of -8 reads " - 8".
    if (multiplier_ != 1) text += " * " + formatNumber(multiplier_);
    if (constant_ != 0)
      text += (constant_ > 0 ? " + " : " - ") + formatNumber(constant_ > 0 ? constant_ : -constant_);
  } else {
    // With no second item only the constant is printed, and the multiplier is never shown.
    text += formatNumber(constant_);
  }
  return text;
}

}  // namespace uikit
