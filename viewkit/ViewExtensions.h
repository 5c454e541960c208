#pragma once
#include <memory>
#include <string>

#include "platform/uikit/Color.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/LayoutConstraint.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// Layer decorations. Each adds to the view's layer as the view is now; later size changes are not followed.

// A gradient under every other sublayer: top colour at the top (vertical) or at the left edge (horizontal).
void addGradientLayerWithColorTop(const std::shared_ptr<uikit::View>& view, const uikit::Color& colorTop,
                                  const uikit::Color& colorBottom, bool isHorizontal);
// A shadow cast inwards by a ring as wide as the layer's border, added as the last sublayer.
void addInnerShadowLayerWithColor(const std::shared_ptr<uikit::View>& view, const uikit::Color& color,
                                  uikit::Size offsec = {}, double radiuss = 0);
// The view's own layer casts the shadow (full opacity, no path).
void addShadowLayerWithColor(const std::shared_ptr<uikit::View>& view, const uikit::Color& color,
                             uikit::Size offsec, double radiuss);

// The first top-level view of the interface file named after the view's class (without a module prefix),
// loaded with the view as owner. A missing file or a first object that is not a view is a packaging error.
std::shared_ptr<uikit::View> loadNib(const std::shared_ptr<uikit::View>& view);
// The class name without any module prefix ("Module.Cell" -> "Cell").
std::string nibNameForClassName(const std::string& className);

// Constraint shortcuts. `other` none means the superview; a sibling is attached edge to opposite edge.
// Each constraint is added to the view's superview (when there is one) and returned. With neither a view
// nor a superview the constraint is returned unattached, with a console line.
std::shared_ptr<uikit::LayoutConstraint> layoutAttachTop(const std::shared_ptr<uikit::View>& view,
                                                         const std::shared_ptr<uikit::View>& other = nullptr,
                                                         double margin = 0);
std::shared_ptr<uikit::LayoutConstraint> layoutAttachBottom(
    const std::shared_ptr<uikit::View>& view, const std::shared_ptr<uikit::View>& other = nullptr,
    double margin = 0);
std::shared_ptr<uikit::LayoutConstraint> layoutAttachLeadingTo(
    const std::shared_ptr<uikit::View>& view, const std::shared_ptr<uikit::View>& other = nullptr,
    double margin = 0);
std::shared_ptr<uikit::LayoutConstraint> layoutAttachTrailing(
    const std::shared_ptr<uikit::View>& view, const std::shared_ptr<uikit::View>& other = nullptr,
    double margin = 0);
// Top, leading and bottom to the superview; the trailing edge and the width are the caller's.
void layoutToScreenSize(const std::shared_ptr<uikit::View>& view);
// All four edges to the superview, inset by the margin.
void layoutAttachAllWithMargin(const std::shared_ptr<uikit::View>& view, double margin = 0);
// Pins the four edges to the superview with anchors (and switches off the autoresizing translation).
void addSimpleConstraints(const std::shared_ptr<uikit::View>& view);

// The string tag that late image and video results are matched by.
std::string stringId(const std::shared_ptr<uikit::View>& view);
void setStringId(const std::shared_ptr<uikit::View>& view, const std::string& value);

// Half a second later, a 0.3 s pulse to 1.2 and back; the view is kept alive until the pulse starts.
void rateItAnimation(const std::shared_ptr<uikit::View>& view);

// The first view controller up the responder chain.
std::shared_ptr<uikit::ViewController> parentViewController(const std::shared_ptr<uikit::View>& view);

}  // namespace tesvane
