#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/BezierPath.h"
#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Object.h"

namespace uikit {

class View;
class PropertyAnimation;

// What a view draws with: geometry, opacity and decorations. A view's own layer holds the view's geometry,
// so the view's animations live here; presentationLayer() gives the values on screen at this moment.
class Layer : public Object {
 public:
  Layer() = default;
  ~Layer() override;
  std::string className() const override { return "Layer"; }

  // Geometry. The anchor point is the centre; frame is the transformed bounds around the position.
  Rect frame() const;
  void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point position() const { return position_; }
  void setPosition(Point p);
  AffineTransform affineTransform() const { return transform_; }
  void setAffineTransform(const AffineTransform& t);
  double opacity() const { return opacity_; }
  void setOpacity(double o);
  bool isHidden() const { return hidden_; }
  void setHidden(bool h) { hidden_ = h; }
  std::optional<Color> backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(std::optional<Color> c);

  // Decorations.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double r) { cornerRadius_ = r; }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool m) { masksToBounds_ = m; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double w) { borderWidth_ = w; }
  std::optional<Color> borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<Color> c) { borderColor_ = c; }
  std::optional<Color> shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> c) { shadowColor_ = c; }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size s) { shadowOffset_ = s; }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double o) { shadowOpacity_ = o; }
  double shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(double r) { shadowRadius_ = r; }
  std::optional<BezierPath> shadowPath() const { return shadowPath_; }
  void setShadowPath(std::optional<BezierPath> p) { shadowPath_ = std::move(p); }
  double zPosition() const { return zPosition_; }
  void setZPosition(double z) { zPosition_ = z; }
  std::shared_ptr<Layer> mask() const { return mask_; }
  void setMask(std::shared_ptr<Layer> m) { mask_ = std::move(m); }
  std::string name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Sublayers added by code (decorations). Subviews' layers are not listed here.
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  std::shared_ptr<Layer> superlayer() const { return superlayer_.lock(); }
  void addSublayer(const std::shared_ptr<Layer>& layer);
  void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
  void removeFromSuperlayer();

  // The values on screen now: interpolated on the run-loop clock while animations run, the model otherwise.
  std::shared_ptr<Layer> presentationLayer() const;
  // Presentation snaps to the model; every removed animation completes with finished = false (on main).
  void removeAllAnimations();
  void removeAnimationForKey(const std::string& key);
  // Keys of the running animations ("position", "bounds", "opacity", "transform", "backgroundColor").
  std::vector<std::string> animationKeys() const;

  // The view this layer backs (none for a decoration layer).
  View* owningView() const { return view_; }
  void setOwningView(View* v) { view_ = v; }

  // Used by the animation engine.
  void attachAnimation(const std::shared_ptr<PropertyAnimation>& animation);
  void detachAnimation(const PropertyAnimation* animation);
  const std::vector<std::shared_ptr<PropertyAnimation>>& animations() const { return animations_; }

 protected:
  // Copies model values and decorations (not sublayers or animations) into `into`.
  void copyModelInto(Layer& into) const;

 private:
  // A property's value on screen now (the model unless it animates).
  template <class T>
  T current(T Layer::*member) const {
    return animations_.empty() ? this->*member : presentationLayer().get()->*member;
  }

  Rect bounds_;
  Point position_;
  AffineTransform transform_;
  double opacity_ = 1;
  bool hidden_ = false;
  std::optional<Color> backgroundColor_;
  double cornerRadius_ = 0;
  bool masksToBounds_ = false;
  double borderWidth_ = 0;
  std::optional<Color> borderColor_;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -3};
  double shadowOpacity_ = 0;
  double shadowRadius_ = 3;
  std::optional<BezierPath> shadowPath_;
  double zPosition_ = 0;
  std::shared_ptr<Layer> mask_;
  std::string name_;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::weak_ptr<Layer> superlayer_;
  std::vector<std::shared_ptr<PropertyAnimation>> animations_;
  View* view_ = nullptr;
};

}  // namespace uikit
