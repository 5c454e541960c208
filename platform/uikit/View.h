#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/AnimationOptions.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/LayoutAnchor.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/Responder.h"
#include "platform/uikit/TraitCollection.h"
#include "platform/uikit/TransitionModifier.h"

namespace uikit {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode {
  scaleToFill,
  scaleAspectFit,
  scaleAspectFill,
  redraw,
  center,
  top,
  bottom,
  left,
  right,
  topLeft,
  topRight,
  bottomLeft,
  bottomRight
};

// Autoresizing: how a view follows its superview's size change (when it has no constraints).
using AutoresizingMask = unsigned;
namespace Autoresizing {
constexpr AutoresizingMask none = 0;
constexpr AutoresizingMask flexibleLeftMargin = 1u << 0;
constexpr AutoresizingMask flexibleWidth = 1u << 1;
constexpr AutoresizingMask flexibleRightMargin = 1u << 2;
constexpr AutoresizingMask flexibleTopMargin = 1u << 3;
constexpr AutoresizingMask flexibleHeight = 1u << 4;
constexpr AutoresizingMask flexibleBottomMargin = 1u << 5;
}  // namespace Autoresizing

// A rectangle in the view tree. Views are owned by shared_ptr (their superview holds them); superview,
// window and controller links are weak. All calls on the main thread.
class View : public Responder {
 public:
  explicit View(const Rect& frame = Rect());
  ~View() override;
  std::string className() const override { return "View"; }

  // Geometry (held by the layer).
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const;
  void setBounds(const Rect& bounds);
  Point center() const;
  void setCenter(Point center);
  AffineTransform transform() const;
  void setTransform(const AffineTransform& transform);
  double alpha() const;
  void setAlpha(double alpha);
  bool isHidden() const { return layer_->isHidden(); }
  void setHidden(bool hidden);
  std::optional<Color> backgroundColor() const;
  void setBackgroundColor(std::optional<Color> color);
  std::shared_ptr<Layer> layer() const { return layer_; }

  long tag() const { return tag_; }
  void setTag(long tag) { tag_ = tag; }
  bool clipsToBounds() const { return layer_->masksToBounds(); }
  void setClipsToBounds(bool c) { layer_->setMasksToBounds(c); }
  bool isOpaque() const { return opaque_; }
  void setOpaque(bool o) { opaque_ = o; }
  ContentMode contentMode() const { return contentMode_; }
  virtual void setContentMode(ContentMode m) { contentMode_ = m; }
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
  bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
  void setMultipleTouchEnabled(bool e) { multipleTouchEnabled_ = e; }
  bool isExclusiveTouch() const { return exclusiveTouch_; }
  void setExclusiveTouch(bool e) { exclusiveTouch_ = e; }
  // Inherited from the superview when unset.
  std::optional<Color> tintColor() const;
  void setTintColor(std::optional<Color> c);
  EdgeInsets layoutMargins() const { return layoutMargins_; }
  void setLayoutMargins(EdgeInsets m) { layoutMargins_ = m; }
  bool preservesSuperviewLayoutMargins() const { return preservesSuperviewLayoutMargins_; }
  void setPreservesSuperviewLayoutMargins(bool p) { preservesSuperviewLayoutMargins_ = p; }
  AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(AutoresizingMask m) { autoresizingMask_ = m; }

  // One string slot per view, "" when unset (guards late results: compare before applying).
  const std::string& stringId() const { return stringId_; }
  void setStringId(std::string s) { stringId_ = std::move(s); }
  // The name the driver taps and the dump prints.
  const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
  void setAccessibilityIdentifier(std::string id) { accessibilityIdentifier_ = std::move(id); }
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string l) { accessibilityLabel_ = std::move(l); }

  // Tree. Subviews run back to front.
  std::shared_ptr<View> superview() const;
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  // Appends in front; re-adding a subview moves it to the front.
  void addSubview(const std::shared_ptr<View>& view);
  void insertSubview(const std::shared_ptr<View>& view, std::size_t index);
  void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
  void bringSubviewToFront(const std::shared_ptr<View>& view);
  void sendSubviewToBack(const std::shared_ptr<View>& view);
  // Removing a view does not call the overrides of its descendants.
  virtual void removeFromSuperview();
  bool isDescendantOfView(const std::shared_ptr<View>& view) const;
  // Ends editing in this subtree: the first responder inside it resigns (forced or not, it is asked).
  bool endEditing(bool force);
  // The window at the root of the tree, if any.
  std::shared_ptr<Window> window() const;
  // This view first, then depth-first pre-order over the subviews.
  std::shared_ptr<View> viewWithTag(long tag);
  // Same order, by accessibility identifier (driver).
  std::shared_ptr<View> viewWithAccessibilityIdentifier(const std::string& id);

  // Hooks.
  virtual void willMoveToSuperview(const std::shared_ptr<View>&) {}
  virtual void didMoveToSuperview() {}
  virtual void willMoveToWindow(const std::shared_ptr<Window>&) {}
  virtual void didMoveToWindow() {}
  virtual void didAddSubview(const std::shared_ptr<View>&) {}
  virtual void willRemoveSubview(const std::shared_ptr<View>&) {}
  virtual void layoutSubviews() {}
  virtual Size sizeThatFits(Size size) const;
  virtual void sizeToFit();
  // The natural size; -1 in a dimension that has none.
  virtual Size intrinsicContentSize() const { return Size{-1, -1}; }

  // Responder chain: a controller's root view → that controller; any other view → its superview.
  std::shared_ptr<Responder> nextResponder() const override;
  // The controller whose root view this is (set by the controller).
  std::shared_ptr<ViewController> owningViewController() const { return viewController_.lock(); }
  void setOwningViewController(const std::weak_ptr<ViewController>& vc) { viewController_ = vc; }

  // Coordinates: through frames, bounds origins (scroll offsets) and scale transforms. nullptr = window.
  Point convertPointToView(Point p, const std::shared_ptr<View>& to) const;
  Point convertPointFromView(Point p, const std::shared_ptr<View>& from) const;
  Rect convertRectToView(const Rect& r, const std::shared_ptr<View>& to) const;
  Rect convertRectFromView(const Rect& r, const std::shared_ptr<View>& from) const;

  TraitCollection traitCollection() const;
  // The part of the window's safe-area insets that this view overlaps (zero outside a window).
  EdgeInsets safeAreaInsets() const;

  // Front-most first; skips hidden views, alpha < 0.01, interaction off, and their subtrees.
  virtual std::shared_ptr<View> hitTest(Point point, const Event* event = nullptr);
  virtual bool pointInside(Point point, const Event* event = nullptr) const;

  // Layout.
  void setNeedsLayout();
  void layoutIfNeeded();
  bool needsLayout() const { return needsLayout_; }
  void setNeedsDisplay() {}
  // Used by the layout pass.
  void clearNeedsLayout() { needsLayout_ = false; }
  void reportUnsatisfiableConstraintsOnce();
  const std::vector<std::shared_ptr<LayoutConstraint>>& constraints() const { return constraints_; }
  void addConstraint(const std::shared_ptr<LayoutConstraint>& c);
  void addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs);
  void removeConstraint(const std::shared_ptr<LayoutConstraint>& c);
  void removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs);
  // How firmly a view with a natural size keeps it: hugging against growing, compression resistance against
  // shrinking (defaults 250 and 750).
  float contentHuggingPriorityForAxis(LayoutConstraintAxis axis) const;
  void setContentHuggingPriority(float priority, LayoutConstraintAxis axis);
  float contentCompressionResistancePriorityForAxis(LayoutConstraintAxis axis) const;
  void setContentCompressionResistancePriority(float priority, LayoutConstraintAxis axis);
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizing_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool t) { translatesAutoresizing_ = t; }
  LayoutAnchor topAnchor() { return anchor(LayoutAttribute::top); }
  LayoutAnchor bottomAnchor() { return anchor(LayoutAttribute::bottom); }
  LayoutAnchor leadingAnchor() { return anchor(LayoutAttribute::leading); }
  LayoutAnchor trailingAnchor() { return anchor(LayoutAttribute::trailing); }
  LayoutAnchor leftAnchor() { return anchor(LayoutAttribute::left); }
  LayoutAnchor rightAnchor() { return anchor(LayoutAttribute::right); }
  LayoutAnchor widthAnchor() { return anchor(LayoutAttribute::width); }
  LayoutAnchor heightAnchor() { return anchor(LayoutAttribute::height); }
  LayoutAnchor centerXAnchor() { return anchor(LayoutAttribute::centerX); }
  LayoutAnchor centerYAnchor() { return anchor(LayoutAttribute::centerY); }

  // Gestures.
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return gestureRecognizers_;
  }

  // Shared-element transitions (recorded by the transition animator).
  ViewTransitionOptions& transitionOptions() { return transitionOptions_; }
  const ViewTransitionOptions& transitionOptions() const { return transitionOptions_; }

  // Block animations: model values change at once inside the block; presentation values follow the clock.
  static void animateWithDuration(double duration, const std::function<void()>& animations);
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  std::function<void(bool)> completion);
  static void animateWithDuration(double duration, double delay, AnimationOptions options,
                                  const std::function<void()>& animations,
                                  std::function<void(bool)> completion);
  static void animateWithDuration(double duration, double delay, double dampingRatio, double velocity,
                                  AnimationOptions options, const std::function<void()>& animations,
                                  std::function<void(bool)> completion);
  // `to` takes `from`'s place in its superview; completion after the duration.
  static void transitionFromView(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to,
                                 double duration, AnimationOptions options,
                                 std::function<void(bool)> completion);
  static void transitionWithView(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                                 const std::function<void()>& animations,
                                 std::function<void(bool)> completion);
  static void performWithoutAnimation(const std::function<void()>& block);
  // Inside a repeating block: the number of passes before the completion.
  static void setAnimationRepeatCount(double count);
  static bool areAnimationsEnabled();
  static void setAnimationsEnabled(bool enabled);

  // Screen dump: the text and image name of this view, when it has them.
  virtual std::optional<std::string> dumpText() const { return std::nullopt; }
  virtual std::optional<std::string> dumpImageName() const { return std::nullopt; }
  // Extra "key=value" fields a view adds to its dump line (state of controls).
  virtual std::vector<std::string> dumpExtras() const { return {}; }
  // Children in dump order (visible cells of collection views in item order).
  virtual std::vector<std::shared_ptr<View>> subviewsForDump() const { return subviews_; }

  void setValueForKey(const std::string& key, const foundation::Value& value) override;

 protected:
  // Called when this view's bounds size changed (layout follows).
  virtual void boundsSizeDidChange(Size oldSize);
  // Used by the layout pass; the solver positions subviews before layoutSubviews runs.
  friend class LayoutEngine;
  LayoutAnchor anchor(LayoutAttribute a) { return LayoutAnchor(self<View>(), a); }

 private:
  Point pointToSuperview(Point p) const;
  Point pointFromSuperview(Point p) const;
  void attachSubview(const std::shared_ptr<View>& view, std::size_t index);
  void detachFromSuperview(bool callHooks);
  void notifyWindowChange(const std::shared_ptr<Window>& oldWindow, const std::shared_ptr<Window>& newWindow);
  void resizeSubviewsByAutoresizing(Size oldSize);

  std::shared_ptr<Layer> layer_;
  // A plain back-pointer (the superview owns this view and clears it when it lets go), so that views can
  // build their subviews in their constructors, before anything owns them.
  View* superview_ = nullptr;
  std::vector<std::shared_ptr<View>> subviews_;
  std::weak_ptr<ViewController> viewController_;
  std::vector<std::shared_ptr<LayoutConstraint>> constraints_;
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;
  float hugging_[2] = {kLayoutPriorityDefaultLow, kLayoutPriorityDefaultLow};
  float compressionResistance_[2] = {kLayoutPriorityDefaultHigh, kLayoutPriorityDefaultHigh};
  ViewTransitionOptions transitionOptions_;
  std::optional<Color> tintColor_;
  EdgeInsets layoutMargins_{8, 8, 8, 8};
  std::string stringId_;
  std::string accessibilityIdentifier_;
  std::string accessibilityLabel_;
  long tag_ = 0;
  bool opaque_ = true;
  bool userInteractionEnabled_ = true;
  bool multipleTouchEnabled_ = false;
  bool exclusiveTouch_ = false;
  bool preservesSuperviewLayoutMargins_ = false;
  bool translatesAutoresizing_ = true;
  bool needsLayout_ = true;
  bool constraintWarningPrinted_ = false;
  std::uint64_t constraintSignature_ = 0;  // of the inputs of the last solve of the subviews' constraints
  ContentMode contentMode_ = ContentMode::scaleToFill;
  AutoresizingMask autoresizingMask_ = Autoresizing::none;
};

}  // namespace uikit
