/*
 * Helpers that work on a view handed in by the caller: layer decorations, interface-file loading
 * by class name, edge constraints, string tags, a delayed pulse and a responder-chain lookup. The
 * four layoutAttach functions differ only in the Edge row they pass to attach. layoutToScreenSize
 * and layoutAttachAllWithMargin are built from them. Nothing here keeps state between calls.
 */
#include "viewkit/ViewExtensions.h"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/GradientLayer.h"
#include "platform/uikit/Nib.h"

namespace tesvane {

using uikit::LayoutAttribute;
using uikit::LayoutConstraint;
using uikit::LayoutRelation;
using uikit::View;

void addGradientLayerWithColorTop(const std::shared_ptr<View>& view, const uikit::Color& colorTop,
                                  const uikit::Color& colorBottom, bool isHorizontal) {
  auto gradient = std::make_shared<uikit::GradientLayer>();
  // A location of 0 lies at the start point, so colorBottom goes at the bottom (y 1) or the right
  // (x 1), and colorTop at the end point.
  gradient->setColors({colorBottom, colorTop});
  gradient->setLocations({0.0, 1.0});
  if (isHorizontal) {
    gradient->setStartPoint({1.0, 0.5});
    gradient->setEndPoint({0.0, 0.5});
  } else {
    gradient->setStartPoint({0.5, 1.0});
    gradient->setEndPoint({0.5, 0.0});
  }
  gradient->setFrame(view->bounds());
  // Index 0 puts the gradient behind the existing sublayers; its frame is the bounds at this
  // moment.
  view->layer()->insertSublayer(gradient, 0);
}

void addInnerShadowLayerWithColor(const std::shared_ptr<View>& view, const uikit::Color& color,
                                  uikit::Size offsec, double radiuss) {
  auto shadow = std::make_shared<uikit::Layer>();
  shadow->setFrame(view->bounds());
  double r = view->layer()->cornerRadius();
  double w = view->layer()->borderWidth();
  // The outer rounded rect, grown by the border width on every side, plus the reversed bounds rect
  // leaves a filled ring just outside the bounds. For bounds of 100x40 and a border of 2, the ring
  // runs from (-2,-2) to 104x44.
  auto path = uikit::BezierPath::bezierPathWithRoundedRect(shadow->bounds().insetBy(-w, -w), r);
  path.appendPath(
      uikit::BezierPath::bezierPathWithRoundedRect(shadow->bounds(), r).bezierPathByReversingPath());
  shadow->setShadowPath(path);
  // Clipping hides the ring, which lies outside the bounds, and its outward shadow, so only the
  // shadow falling inward shows.
  shadow->setMasksToBounds(true);
  shadow->setShadowColor(color);
  shadow->setShadowOffset(offsec);
  shadow->setShadowOpacity(1.0);
  shadow->setShadowRadius(radiuss);
  // The clip follows the same rounded corners as the view.
  shadow->setCornerRadius(r);
  view->layer()->addSublayer(shadow);
}

void addShadowLayerWithColor(const std::shared_ptr<View>& view, const uikit::Color& color, uikit::Size offsec,
                             double radiuss) {
  // This changes the view's own layer, not an added sublayer, so calling it again overwrites the
  // earlier settings.
  auto layer = view->layer();
  layer->setShadowColor(color);
  layer->setShadowOffset(offsec);
  layer->setShadowOpacity(1.0);
  layer->setShadowRadius(radiuss);
}

std::string nibNameForClassName(const std::string& className) {
  // Only the part after the last dot is kept, and a name without a dot comes back unchanged.
  auto dot = className.rfind('.');
  return dot == std::string::npos ? className : className.substr(dot + 1);
}

std::shared_ptr<View> loadNib(const std::shared_ptr<View>& view) {
  std::string name = nibNameForClassName(view->className());
  // The view is passed as owner, so the file's outlets connect to it.
  auto objects = uikit::Nib::loadNibNamed(name, view);
  // An empty result and a first object that is not a view both lead to the abort below.
  std::shared_ptr<View> first = objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.front());
  if (!first) {
    // The interface files ship with the app: a wrong one is a packaging error, never a half-built view.
    std::string message = "loadNib: the interface file \"" + name + "\" has no view as its first object";
    foundation::print(message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::abort();
  }
  return first;
}

namespace {

// Edge holds the attribute on the view, the attribute used on the superview, and the opposite
// attribute used on a sibling. It also holds the sign applied to the margin.
struct Edge {
  LayoutAttribute own;
  LayoutAttribute ofSuperview;
  LayoutAttribute ofSibling;
  double sign;
};

std::shared_ptr<LayoutConstraint> attach(const std::shared_ptr<View>& view,
                                         const std::shared_ptr<View>& given, double margin,
                                         const Edge& edge) {
  auto superview = view->superview();
  // A null `given` means the superview. A `given` that is the superview itself takes the same
  // superview attribute below.
  auto other = given ? given : superview;
  if (!other) {
    // No caller does this; an unattached constraint keeps a mistaken call harmless.
    foundation::print("layout: " + view->className() + " has no superview to attach to");
    return LayoutConstraint::constraintWithItem(view, edge.own, LayoutRelation::equal, nullptr,
                                                LayoutAttribute::notAnAttribute, 1, edge.sign * margin);
  }
  bool toSuperview = other == superview;
  auto constraint = LayoutConstraint::constraintWithItem(view, edge.own, LayoutRelation::equal, other,
                                                         toSuperview ? edge.ofSuperview : edge.ofSibling, 1,
                                                         edge.sign * margin);
  // The constraint goes on the view's superview even when it ties the view to a sibling. Unlike
  // addSimpleConstraints, the autoresizing translation is left to the caller.
  if (superview) superview->addConstraint(constraint);
  return constraint;
}

// Bottom and trailing take -1, so a positive margin always moves the view inward from that edge.
constexpr Edge kTop{LayoutAttribute::top, LayoutAttribute::top, LayoutAttribute::bottom, 1};
constexpr Edge kBottom{LayoutAttribute::bottom, LayoutAttribute::bottom, LayoutAttribute::top, -1};
constexpr Edge kLeading{LayoutAttribute::leading, LayoutAttribute::leading, LayoutAttribute::trailing, 1};
constexpr Edge kTrailing{LayoutAttribute::trailing, LayoutAttribute::trailing, LayoutAttribute::leading, -1};

}  // namespace

std::shared_ptr<LayoutConstraint> layoutAttachTop(const std::shared_ptr<View>& view,
                                                  const std::shared_ptr<View>& other, double margin) {
  return attach(view, other, margin, kTop);
}

std::shared_ptr<LayoutConstraint> layoutAttachBottom(const std::shared_ptr<View>& view,
                                                     const std::shared_ptr<View>& other, double margin) {
  return attach(view, other, margin, kBottom);
}

std::shared_ptr<LayoutConstraint> layoutAttachLeadingTo(const std::shared_ptr<View>& view,
                                                        const std::shared_ptr<View>& other, double margin) {
  return attach(view, other, margin, kLeading);
}

std::shared_ptr<LayoutConstraint> layoutAttachTrailing(const std::shared_ptr<View>& view,
                                                       const std::shared_ptr<View>& other, double margin) {
  return attach(view, other, margin, kTrailing);
}

void layoutToScreenSize(const std::shared_ptr<View>& view) {
  // No trailing constraint is made here.
  layoutAttachTop(view, nullptr, 0);
  layoutAttachLeadingTo(view, nullptr, 0);
  layoutAttachBottom(view, nullptr, 0);
}

void layoutAttachAllWithMargin(const std::shared_ptr<View>& view, double margin) {
  layoutAttachTop(view, nullptr, margin);
  layoutAttachBottom(view, nullptr, margin);
  layoutAttachLeadingTo(view, nullptr, margin);
  layoutAttachTrailing(view, nullptr, margin);
}

void addSimpleConstraints(const std::shared_ptr<View>& view) {
  auto superview = view->superview();
  if (!superview) return;
  // This stops the autoresizing mask from producing constraints that would compete with the four
  // below. Without a superview the function returns silently, where attach logs a line.
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activateConstraints({
      view->topAnchor().constraintEqualToAnchor(superview->topAnchor()),
      view->bottomAnchor().constraintEqualToAnchor(superview->bottomAnchor()),
      view->leadingAnchor().constraintEqualToAnchor(superview->leadingAnchor()),
      view->trailingAnchor().constraintEqualToAnchor(superview->trailingAnchor()),
  });
}

std::string stringId(const std::shared_ptr<View>& view) { return view->stringId(); }

void setStringId(const std::shared_ptr<View>& view, const std::string& value) { view->setStringId(value); }

void rateItAnimation(const std::shared_ptr<View>& view) {
  // The delayed block holds the view strongly; the animation block only weakly.
  foundation::DispatchQueue::main().asyncAfter(0.5, [view] {
    std::weak_ptr<View> weak = view;
    View::animateWithDuration(
        0.3, 0, uikit::AnimationOption::repeat,
        [weak] {
          auto v = weak.lock();
          if (!v) return;
          View::setAnimationRepeatCount(1);
          v->setTransform(uikit::AffineTransform::makeScale(1.2, 1.2));
          v->setTransform(uikit::AffineTransform::makeScale(1.0, 1.0));
        },
        [](bool) {});
  });
}

std::shared_ptr<uikit::ViewController> parentViewController(const std::shared_ptr<View>& view) {
  // The search starts at the view's next responder and returns null when the chain ends without a
  // view controller.
  for (auto responder = view->nextResponder(); responder; responder = responder->nextResponder()) {
    if (auto vc = std::dynamic_pointer_cast<uikit::ViewController>(responder)) return vc;
  }
  return nullptr;
}

}  // namespace tesvane
