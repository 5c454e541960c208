/*
 * Tests the view extension helpers: gradient, inner and outer shadow layers, edge constraints to a
 * superview or sibling, the four-edge and screen-size shortcuts, a string id stored on a view, a
 * delayed pulse animation, finding the owning view controller, and loading a nib named after the
 * view's class. Layer tests inspect the sublayer order and the properties the helpers leave
 * behind. Constraint tests read what the helpers add to the parent. Timing runs on the fixture's
 * virtual clock through runFor, and animations are observed in the shared AnimationLog.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/foundation/Console.h"
#include "platform/uikit/AnimationLog.h"
#include "platform/uikit/GradientLayer.h"
#include "platform/uikit/Nib.h"
#include "tests/unit/viewkit/ViewKitFixture.h"
#include "viewkit/ViewExtensions.h"

using uikit::Color;
using uikit::LayoutAttribute;
using uikit::Rect;
using uikit::View;

class ViewExtensionsTest : public viewkit_test::ViewKitTest {
 protected:
  // Each call gives a fresh view, 100×50 at the origin by default, which the shadow path and frame
  // checks below rely on.
  std::shared_ptr<View> makeView(Rect frame = Rect(0, 0, 100, 50)) { return std::make_shared<View>(frame); }
};

TEST_F(ViewExtensionsTest, GradientPutsTheTopColourAtTheTopOrLeftBeneathOtherLayers) {
  // Both orientations check that the gradient goes in at index 0, below an already present
  // sublayer, and takes the view's bounds.
  for (bool horizontal : {false, true}) {
    auto view = makeView();
    auto existing = std::make_shared<uikit::Layer>();
    view->layer()->addSublayer(existing);
    tesvane::addGradientLayerWithColorTop(view, Color::redColor(), Color::blueColor(), horizontal);
    ASSERT_EQ(view->layer()->sublayers().size(), 2u);
    auto gradient = std::dynamic_pointer_cast<uikit::GradientLayer>(view->layer()->sublayers().front());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(view->layer()->sublayers().back(), existing);
    EXPECT_EQ(gradient->frame(), view->bounds());
    // Colours run from the start point (bottom colour) to the end point (top colour).
    EXPECT_EQ(gradient->colors(), (std::vector<Color>{Color::blueColor(), Color::redColor()}));
    EXPECT_EQ(gradient->locations(), (std::vector<double>{0, 1}));
    if (horizontal) {
      EXPECT_EQ(gradient->startPoint(), (uikit::Point{1.0, 0.5}));  // blue at the right edge
      EXPECT_EQ(gradient->endPoint(), (uikit::Point{0.0, 0.5}));    // red at the left edge
    } else {
      EXPECT_EQ(gradient->startPoint(), (uikit::Point{0.5, 1.0}));  // blue at the bottom
      EXPECT_EQ(gradient->endPoint(), (uikit::Point{0.5, 0.0}));    // red at the top
    }
  }
}

TEST_F(ViewExtensionsTest, InnerShadowIsARingAsWideAsTheBorder) {
  auto view = makeView();
  view->layer()->setCornerRadius(8);
  view->layer()->setBorderWidth(2);
  auto existing = std::make_shared<uikit::Layer>();
  view->layer()->addSublayer(existing);
  tesvane::addInnerShadowLayerWithColor(view, Color::blackColor(), {0, 3}, 4);
  ASSERT_EQ(view->layer()->sublayers().size(), 2u);
  auto shadow = view->layer()->sublayers().back();
  EXPECT_EQ(shadow->frame(), view->bounds());
  EXPECT_TRUE(shadow->masksToBounds());
  EXPECT_EQ(shadow->shadowColor(), Color::blackColor());
  EXPECT_EQ(shadow->shadowOffset(), (uikit::Size{0, 3}));
  EXPECT_EQ(shadow->shadowOpacity(), 1.0);
  EXPECT_EQ(shadow->shadowRadius(), 4);
  EXPECT_EQ(shadow->cornerRadius(), 8);
  // Expected path: a rounded rect grown by the border width on every side (-2, -2, 104×54), with
  // the view's own rounded rect appended in reverse. The shadow therefore comes only from the ring
  // between them, and masksToBounds keeps it inside the view.
  auto expected = uikit::BezierPath::bezierPathWithRoundedRect(Rect(-2, -2, 104, 54), 8);
  expected.appendPath(
      uikit::BezierPath::bezierPathWithRoundedRect(Rect(0, 0, 100, 50), 8).bezierPathByReversingPath());
  ASSERT_TRUE(shadow->shadowPath());
  EXPECT_EQ(*shadow->shadowPath(), expected);
}

TEST_F(ViewExtensionsTest, OuterShadowIsOnTheViewsOwnLayerWithoutAPath) {
  auto view = makeView();
  // Unlike the inner shadow, the outer one adds no sublayer and sets no path. Opacity is 1, so the
  // colour's own alpha of 0.32 sets how dark it is.
  tesvane::addShadowLayerWithColor(view, Color(0, 0, 0, 0.32), {0, 2}, 6);
  auto layer = view->layer();
  EXPECT_TRUE(layer->sublayers().empty());
  EXPECT_EQ(layer->shadowColor(), Color(0, 0, 0, 0.32));
  EXPECT_EQ(layer->shadowOffset(), (uikit::Size{0, 2}));
  EXPECT_EQ(layer->shadowOpacity(), 1.0);
  EXPECT_EQ(layer->shadowRadius(), 6);
  EXPECT_FALSE(layer->shadowPath());
}

TEST_F(ViewExtensionsTest, EdgeAttachmentsToTheSuperviewOrASibling) {
  using Attach = std::shared_ptr<uikit::LayoutConstraint> (*)(const std::shared_ptr<View>&,
                                                              const std::shared_ptr<View>&, double);
  struct Case {
    const char* name;
    Attach attach;
    LayoutAttribute own, ofSuperview, ofSibling;
    double constant;
  };
  // Each case lists the attribute used against the superview and the one used against a sibling;
  // top meets the sibling's bottom, for instance. The bottom and trailing helpers negate the
  // constant, so 5 becomes -5 and the gap still points inward.
  const Case cases[] = {
      {"top", tesvane::layoutAttachTop, LayoutAttribute::top, LayoutAttribute::top, LayoutAttribute::bottom,
       5},
      {"bottom", tesvane::layoutAttachBottom, LayoutAttribute::bottom, LayoutAttribute::bottom,
       LayoutAttribute::top, -5},
      {"leading", tesvane::layoutAttachLeadingTo, LayoutAttribute::leading, LayoutAttribute::leading,
       LayoutAttribute::trailing, 5},
      {"trailing", tesvane::layoutAttachTrailing, LayoutAttribute::trailing, LayoutAttribute::trailing,
       LayoutAttribute::leading, -5},
  };
  for (const auto& c : cases) {
    auto parent = makeView(Rect(0, 0, 300, 300));
    auto view = makeView();
    auto sibling = makeView();
    parent->addSubview(view);
    parent->addSubview(sibling);
    // A null other view falls back to the superview, so the null and parent passes expect the same
    // constraint. Every constraint, including the one to the sibling, is added to the parent.
    for (auto other : {std::shared_ptr<View>(), parent, sibling}) {
      auto constraint = c.attach(view, other, 5);
      ASSERT_TRUE(constraint) << c.name;
      bool toSibling = other == sibling;
      EXPECT_EQ(constraint->firstItem(), view) << c.name;
      EXPECT_EQ(constraint->firstAttribute(), c.own) << c.name;
      EXPECT_EQ(constraint->secondItem(), toSibling ? sibling : parent) << c.name;
      EXPECT_EQ(constraint->secondAttribute(), toSibling ? c.ofSibling : c.ofSuperview) << c.name;
      EXPECT_EQ(constraint->relation(), uikit::LayoutRelation::equal) << c.name;
      EXPECT_EQ(constraint->multiplier(), 1) << c.name;
      EXPECT_EQ(constraint->constant(), c.constant) << c.name;
      EXPECT_EQ(parent->constraints().back(), constraint) << c.name;
    }
    // The attachments leave the autoresizing translation to the caller.
    EXPECT_TRUE(view->translatesAutoresizingMaskIntoConstraints());
  }
}

TEST_F(ViewExtensionsTest, AttachingWithoutAnyViewGivesAnUnattachedConstraint) {
  auto loose = makeView();
  foundation::ConsoleCapture console;
  // With neither a superview nor another view, the helper still returns a constraint. It has no
  // second item, is inactive, and a message is logged, which ConsoleCapture collects.
  auto constraint = tesvane::layoutAttachTop(loose, nullptr, 3);
  ASSERT_TRUE(constraint);
  EXPECT_FALSE(constraint->secondItem());
  EXPECT_FALSE(constraint->isActive());
  EXPECT_TRUE(console.contains("has no superview"));
}

TEST_F(ViewExtensionsTest, AllEdgesWithAMarginAndTheScreenSizeShortcut) {
  auto parent = makeView(Rect(0, 0, 300, 300));
  auto view = makeView();
  parent->addSubview(view);
  tesvane::layoutAttachAllWithMargin(view, 10);
  // Exactly four constraints, following the single-edge helpers' sign rule, checked through a map
  // keyed by first attribute.
  ASSERT_EQ(parent->constraints().size(), 4u);
  std::map<LayoutAttribute, double> constants;
  for (const auto& c : parent->constraints()) constants[c->firstAttribute()] = c->constant();
  EXPECT_EQ(constants, (std::map<LayoutAttribute, double>{{LayoutAttribute::top, 10},
                                                          {LayoutAttribute::bottom, -10},
                                                          {LayoutAttribute::leading, 10},
                                                          {LayoutAttribute::trailing, -10}}));

  auto other = makeView();
  parent->addSubview(other);
  // Only top, leading and bottom are attached, in that order, with no trailing edge. Filtering by
  // other skips the four earlier constraints.
  tesvane::layoutToScreenSize(other);
  std::vector<LayoutAttribute> attached;
  for (const auto& c : parent->constraints()) {
    if (c->firstItem() == other) attached.push_back(c->firstAttribute());
  }
  EXPECT_EQ(attached, (std::vector<LayoutAttribute>{LayoutAttribute::top, LayoutAttribute::leading,
                                                    LayoutAttribute::bottom}));
}

TEST_F(ViewExtensionsTest, SimpleConstraintsPinTheFourEdgesOnlyWithASuperview) {
  auto loose = makeView();
  // Without a superview nothing changes, not even the autoresizing flag. With one, the flag is
  // turned off and all edges are pinned, so after layout the 10×10 view fills the parent's
  // 200×120.
  tesvane::addSimpleConstraints(loose);
  EXPECT_TRUE(loose->translatesAutoresizingMaskIntoConstraints());

  auto parent = makeView(Rect(0, 0, 200, 120));
  auto view = makeView(Rect(5, 5, 10, 10));
  parent->addSubview(view);
  tesvane::addSimpleConstraints(view);
  EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
  parent->layoutIfNeeded();
  EXPECT_EQ(view->frame(), Rect(0, 0, 200, 120));
}

TEST_F(ViewExtensionsTest, StringIdIsEmptyUntilSet) {
  auto view = makeView();
  // An unset id reads as the empty string rather than as an absent value.
  EXPECT_EQ(tesvane::stringId(view), "");
  tesvane::setStringId(view, "http://media.localhost/a.jpg");
  EXPECT_EQ(tesvane::stringId(view), "http://media.localhost/a.jpg");
}

TEST_F(ViewExtensionsTest, RateItPulsesHalfASecondLaterEvenWhenTheViewWasDropped) {
  uikit::AnimationLog::shared().clear();
  std::weak_ptr<View> weak;
  const View* identity = nullptr;
  {
    auto view = makeView();
    weak = view;
    identity = view.get();
    // The view's last strong owner goes at the end of the block, yet the weak pointer is still
    // live at 0.49 s, so the pending pulse keeps it. identity keeps a raw pointer for matching the
    // log record without holding the view.
    tesvane::rateItAnimation(view);
  }
  runFor(0.49);
  EXPECT_FALSE(weak.expired());
  EXPECT_TRUE(uikit::AnimationLog::shared().records().empty());
  // Crossing 0.5 s fires the pulse: one 0.3 s animation with no delay, repeating once, that
  // changes the view's transform.
  runFor(0.02);
  ASSERT_EQ(uikit::AnimationLog::shared().records().size(), 1u);
  const auto& record = uikit::AnimationLog::shared().records().front();
  EXPECT_EQ(record.duration, 0.3);
  EXPECT_EQ(record.delay, 0);
  EXPECT_TRUE(record.options & uikit::AnimationOption::repeat);
  EXPECT_EQ(record.repeatCount, 1);
  EXPECT_TRUE(record.changed(identity, "transform"));
}

TEST_F(ViewExtensionsTest, ParentViewControllerWalksTheResponderChain) {
  auto controller = std::make_shared<uikit::ViewController>();
  auto inner = makeView();
  auto leaf = makeView();
  controller->view()->addSubview(inner);
  inner->addSubview(leaf);
  // The walk starts at the given view and climbs to the controller owning the root view. It also
  // works when given that root itself, and a view outside any controller gives null.
  EXPECT_EQ(tesvane::parentViewController(leaf), controller);
  EXPECT_EQ(tesvane::parentViewController(controller->view()), controller);
  EXPECT_FALSE(tesvane::parentViewController(makeView()));
}

namespace {

// Its className carries a module prefix, which loadNib must strip to find the nib registered under
// the bare name.
class RateBadgeView : public View {
 public:
  using View::View;
  std::string className() const override { return "Tesvane.RateBadgeView"; }
};

}  // namespace

TEST_F(ViewExtensionsTest, LoadNibTakesTheFileNamedAfterTheClassWithoutItsModule) {
  std::shared_ptr<uikit::Object> seenOwner;
  auto built = std::make_shared<View>(Rect(0, 0, 10, 10));
  uikit::Nib::registerBuilder("RateBadgeView", [&](const std::shared_ptr<uikit::Object>& owner) {
    seenOwner = owner;
    // The builder returns two objects. loadNib is expected to hand back the first and to have
    // passed the view as the owner.
    return uikit::Nib::Objects{built, std::make_shared<View>()};
  });
  auto owner = std::make_shared<RateBadgeView>();
  EXPECT_EQ(tesvane::loadNib(owner), built);
  EXPECT_EQ(seenOwner, owner);
  uikit::Nib::unregisterBuilder("RateBadgeView");
  EXPECT_EQ(tesvane::nibNameForClassName("RateBadgeView"), "RateBadgeView");
}

TEST_F(ViewExtensionsTest, LoadNibWithoutAViewFirstIsAPackagingError) {
  // The threadsafe style re-runs this test in a child process, so the builder registered below
  // also exists in the child where loadNib stops.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uikit::Nib::registerBuilder("RateBadgeView", [](const std::shared_ptr<uikit::Object>&) {
    return uikit::Nib::Objects{std::make_shared<uikit::LayoutConstraint>()};
  });
  // A first object that is not a view, here a constraint, makes loadNib end the process with this
  // message.
  EXPECT_DEATH(tesvane::loadNib(std::make_shared<RateBadgeView>()), "no view as its first object");
  uikit::Nib::unregisterBuilder("RateBadgeView");
}
