#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/Object.h"

namespace uikit {

class View;

enum class LayoutAttribute {
  notAnAttribute,
  left,
  right,
  top,
  bottom,
  leading,
  trailing,
  width,
  height,
  centerX,
  centerY
};
enum class LayoutRelation { lessThanOrEqual, equal, greaterThanOrEqual };
enum class LayoutConstraintAxis { horizontal, vertical };

constexpr float kLayoutPriorityRequired = 1000;
constexpr float kLayoutPriorityDefaultHigh = 750;
constexpr float kLayoutPriorityDefaultLow = 250;

// first.attribute (relation) multiplier × second.attribute + constant. Kept as an object; the layout pass
// solves the active ones of each parent together (see ConstraintSolver): required ones exactly, optional ones
// as closely as they allow, higher priority first.
class LayoutConstraint : public Object {
 public:
  LayoutConstraint() = default;
  LayoutConstraint(const std::shared_ptr<View>& first, LayoutAttribute firstAttribute,
                   LayoutRelation relation, const std::shared_ptr<View>& second,
                   LayoutAttribute secondAttribute, double multiplier, double constant);
  static std::shared_ptr<LayoutConstraint> constraintWithItem(const std::shared_ptr<View>& first,
                                                              LayoutAttribute firstAttribute,
                                                              LayoutRelation relation,
                                                              const std::shared_ptr<View>& second,
                                                              LayoutAttribute secondAttribute,
                                                              double multiplier, double constant);
  std::string className() const override { return "LayoutConstraint"; }

  std::shared_ptr<View> firstItem() const { return first_.lock(); }
  std::shared_ptr<View> secondItem() const { return second_.lock(); }
  LayoutAttribute firstAttribute() const { return firstAttribute_; }
  LayoutAttribute secondAttribute() const { return secondAttribute_; }
  LayoutRelation relation() const { return relation_; }
  double multiplier() const { return multiplier_; }
  double constant() const { return constant_; }
  // Settable at any time; marks the affected views for layout.
  void setConstant(double c);
  float priority() const { return priority_; }
  void setPriority(float p);
  const std::string& identifier() const { return identifier_; }
  void setIdentifier(std::string id) { identifier_ = std::move(id); }

  // Interface-file builders fill a constraint made with the default constructor.
  void setFirstItem(const std::shared_ptr<View>& v, LayoutAttribute a);
  void setSecondItem(const std::shared_ptr<View>& v, LayoutAttribute a);
  void setRelation(LayoutRelation r) { relation_ = r; }
  void setMultiplier(double m);

  // Active = installed on the nearest common ancestor of its items.
  bool isActive() const { return !installedOn_.expired(); }
  void setActive(bool active);
  static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
  static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

  // The view that holds it (View::addConstraint sets it).
  std::shared_ptr<View> installedOn() const { return installedOn_.lock(); }
  void setInstalledOn(const std::weak_ptr<View>& v) { installedOn_ = v; }

  std::string description() const;

 private:
  void markItemsForLayout() const;

  std::weak_ptr<View> first_;
  std::weak_ptr<View> second_;
  LayoutAttribute firstAttribute_ = LayoutAttribute::notAnAttribute;
  LayoutAttribute secondAttribute_ = LayoutAttribute::notAnAttribute;
  LayoutRelation relation_ = LayoutRelation::equal;
  double multiplier_ = 1;
  double constant_ = 0;
  float priority_ = kLayoutPriorityRequired;
  std::string identifier_;
  std::weak_ptr<View> installedOn_;
};

}  // namespace uikit
