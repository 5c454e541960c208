/*
 * Names one attribute of a view and builds inactive LayoutConstraint objects against another
 * anchor or a constant. The view is held weakly, so an anchor neither keeps its view alive nor
 * stops it being destroyed.
 */
#pragma once
#include <memory>

#include "platform/uikit/LayoutConstraint.h"

namespace uikit {

// An attribute of a view, to make constraints from. The constraints are made inactive.
class LayoutAnchor {
 public:
  // Only a weak reference to the view is stored.
  LayoutAnchor(const std::shared_ptr<View>& view, LayoutAttribute attribute)
      : view_(view), attribute_(attribute) {}

  // The anchor forms use a multiplier of 1 and the given constant.
  std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(const LayoutAnchor& other,
                                                            double constant = 0) const;
  std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToAnchor(const LayoutAnchor& other,
                                                                         double constant = 0) const;
  std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToAnchor(const LayoutAnchor& other,
                                                                      double constant = 0) const;
  // Dimension anchors.
  std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;
  // Like the equal form, these leave the second item null and compare against the constant alone.
  std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;
  std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;
  std::shared_ptr<LayoutConstraint> constraintEqualToAnchor(const LayoutAnchor& other, double multiplier,
                                                            double constant) const;
  std::shared_ptr<LayoutConstraint> constraintEqualToAnchorMultiplier(const LayoutAnchor& other,
                                                                      double multiplier) const;

  // Returns null once the view has been destroyed, and constraints made after that get a null
  // item.
  std::shared_ptr<View> view() const { return view_.lock(); }
  LayoutAttribute attribute() const { return attribute_; }

 private:
  std::shared_ptr<LayoutConstraint> make(LayoutRelation r, const LayoutAnchor* other, double m,
                                         double c) const;
  // Held weakly so anchors kept in other objects do not keep views alive.
  std::weak_ptr<View> view_;
  LayoutAttribute attribute_;
};

}  // namespace uikit
