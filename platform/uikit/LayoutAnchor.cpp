/*
 * Turns an anchor (a view plus one attribute) into a LayoutConstraint for the form first.attribute
 * relation multiplier × second.attribute + constant. Every public method funnels into make, which
 * locks the anchor's weak view. Each constraint comes back inactive, so the caller must activate
 * it.
 */
#include "platform/uikit/LayoutAnchor.h"

#include "platform/uikit/View.h"

namespace uikit {

std::shared_ptr<LayoutConstraint> LayoutAnchor::make(LayoutRelation r, const LayoutAnchor* other, double m,
                                                     double c) const {
  // If an anchor's view is gone, the corresponding item is null. The constant forms have no second
  // item and use notAnAttribute.
  return std::make_shared<LayoutConstraint>(view(), attribute_, r, other ? other->view() : nullptr,
                                            other ? other->attribute_ : LayoutAttribute::notAnAttribute, m,
                                            c);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToAnchor(const LayoutAnchor& other,
                                                                        double constant) const {
  // For example, a.constraintEqualToAnchor(b, 8) yields a.attr == 1 × b.attr + 8.
  return make(LayoutRelation::equal, &other, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToAnchor(
    const LayoutAnchor& other, double constant) const {
  return make(LayoutRelation::greaterThanOrEqual, &other, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToAnchor(const LayoutAnchor& other,
                                                                                  double constant) const {
  return make(LayoutRelation::lessThanOrEqual, &other, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToConstant(double constant) const {
  // With no second item, the constraint pins the attribute to the constant alone.
  return make(LayoutRelation::equal, nullptr, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToConstant(
    double constant) const {
  return make(LayoutRelation::greaterThanOrEqual, nullptr, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToConstant(double constant) const {
  return make(LayoutRelation::lessThanOrEqual, nullptr, 1, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToAnchor(const LayoutAnchor& other,
                                                                        double multiplier,
                                                                        double constant) const {
  return make(LayoutRelation::equal, &other, multiplier, constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToAnchorMultiplier(const LayoutAnchor& other,
                                                                                  double multiplier) const {
  // The constant is fixed at 0, so for example a multiplier of 0.5 gives a.attr == 0.5 × b.attr.
  return make(LayoutRelation::equal, &other, multiplier, 0);
}

}  // namespace uikit
