/*
 * Declares the stack view and its alignment and distribution choices. top and bottom are the same
 * values as leading and trailing, so the layout treats them alike. The stack keeps its arranged
 * views in an order separate from its subviews and lays them out on the layout pass. It starts
 * horizontal, with fill alignment, fill distribution and zero spacing.
 */
#pragma once
#include <memory>
#include <vector>

#include "platform/uikit/View.h"

namespace uikit {

enum class StackViewAlignment {
  fill,
  leading,
  top = leading,
  firstBaseline,
  center,
  trailing,
  bottom = trailing
};
enum class StackViewDistribution { fill, fillEqually, fillProportionally, equalSpacing, equalCentering };

// Lays its arranged subviews out in a row or a column on the layout pass; hidden ones take no room.
class StackView : public View {
 public:
  explicit StackView(const Rect& frame = Rect()) : View(frame) {}
  // These views are not added until the first layout pass.
  explicit StackView(std::vector<std::shared_ptr<View>> arranged);
  std::string className() const override { return "StackView"; }

  LayoutConstraintAxis axis() const { return axis_; }
  void setAxis(LayoutConstraintAxis a);
  StackViewAlignment alignment() const { return alignment_; }
  void setAlignment(StackViewAlignment a);
  StackViewDistribution distribution() const { return distribution_; }
  void setDistribution(StackViewDistribution d);
  double spacing() const { return spacing_; }
  void setSpacing(double s);
  const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
  void addArrangedSubview(const std::shared_ptr<View>& v);
  void insertArrangedSubview(const std::shared_ptr<View>& v, std::size_t index);
  void removeArrangedSubview(const std::shared_ptr<View>& v);

  void layoutSubviews() override;
  void willRemoveSubview(const std::shared_ptr<View>& v) override;

 private:
  // Views from the constructor, moved into arranged_ by the first layout pass.
  std::vector<std::shared_ptr<View>> pendingArranged_;
  // Layout order: the first view is placed at position 0.
  std::vector<std::shared_ptr<View>> arranged_;
  LayoutConstraintAxis axis_ = LayoutConstraintAxis::horizontal;
  StackViewAlignment alignment_ = StackViewAlignment::fill;
  StackViewDistribution distribution_ = StackViewDistribution::fill;
  double spacing_ = 0;
};

}  // namespace uikit
