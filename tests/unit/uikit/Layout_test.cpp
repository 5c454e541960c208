#include <functional>
#include <vector>

#include "UIKitFixture.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Label.h"

using namespace uikit;

namespace {

// A 300×200 parent, a child and a sibling at (10,10,50,50); each case pins the child.
struct Scene {
  std::shared_ptr<View> parent = std::make_shared<View>(Rect(0, 0, 300, 200));
  std::shared_ptr<View> sibling = std::make_shared<View>(Rect(10, 10, 50, 50));
  std::shared_ptr<View> child = std::make_shared<View>(Rect(1, 2, 3, 4));
  Scene() {
    parent->addSubview(sibling);
    parent->addSubview(child);
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
};

struct LayoutCase {
  const char* name;
  std::function<std::vector<std::shared_ptr<LayoutConstraint>>(Scene&)> constraints;
  Rect expected;
};

class ConstraintTest : public uikit_test::UIKitTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ConstraintTest, SolvesTheFrame) {
  Scene s;
  LayoutConstraint::activateConstraints(GetParam().constraints(s));
  s.parent->layoutIfNeeded();
  EXPECT_EQ(s.child->frame(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ConstraintTest,
    ::testing::Values(LayoutCase{"edges_with_margin",
                                 [](Scene& s) -> std::vector<std::shared_ptr<LayoutConstraint>> {
                                   auto c = s.child;
                                   auto p = s.parent;
                                   return {
                                       c->topAnchor().constraintEqualToAnchor(p->topAnchor(), 8),
                                       c->leadingAnchor().constraintEqualToAnchor(p->leadingAnchor(), 8),
                                       p->trailingAnchor().constraintEqualToAnchor(c->trailingAnchor(), 8),
                                       p->bottomAnchor().constraintEqualToAnchor(c->bottomAnchor(), 8)};
                                 },
                                 Rect(8, 8, 284, 184)},
                      LayoutCase{"fixed_size_centred",
                                 [](Scene& s) -> std::vector<std::shared_ptr<LayoutConstraint>> {
                                   auto c = s.child;
                                   auto p = s.parent;
                                   return {
                                       c->widthAnchor().constraintEqualToConstant(100),
                                       c->heightAnchor().constraintEqualToConstant(40),
                                       c->centerXAnchor().constraintEqualToAnchor(p->centerXAnchor()),
                                       c->centerYAnchor().constraintEqualToAnchor(p->centerYAnchor(), 10)};
                                 },
                                 Rect(100, 90, 100, 40)},
                      LayoutCase{"aspect_ratio_from_width",
                                 [](Scene& s) -> std::vector<std::shared_ptr<LayoutConstraint>> {
                                   auto c = s.child;
                                   auto p = s.parent;
                                   return {c->leadingAnchor().constraintEqualToAnchor(p->leadingAnchor()),
                                           c->trailingAnchor().constraintEqualToAnchor(p->trailingAnchor()),
                                           c->topAnchor().constraintEqualToAnchor(p->topAnchor()),
                                           c->heightAnchor().constraintEqualToAnchorMultiplier(
                                               c->widthAnchor(), 0.5)};
                                 },
                                 Rect(0, 0, 300, 150)},
                      LayoutCase{"below_a_sibling",
                                 [](Scene& s) -> std::vector<std::shared_ptr<LayoutConstraint>> {
                                   auto c = s.child;
                                   return {
                                       c->topAnchor().constraintEqualToAnchor(s.sibling->bottomAnchor(), 5),
                                       c->leadingAnchor().constraintEqualToAnchor(s.sibling->leadingAnchor()),
                                       c->widthAnchor().constraintEqualToAnchor(s.sibling->widthAnchor(), 2,
                                                                                0),
                                       c->heightAnchor().constraintEqualToConstant(20)};
                                 },
                                 Rect(10, 65, 100, 20)},
                      LayoutCase{"inequalities_are_kept_but_not_solved",
                                 [](Scene& s) -> std::vector<std::shared_ptr<LayoutConstraint>> {
                                   auto c = s.child;
                                   return {c->widthAnchor().constraintEqualToConstant(30),
                                           c->leadingAnchor().constraintGreaterThanOrEqualToAnchor(
                                               s.parent->leadingAnchor(), 50)};
                                 },
                                 Rect(1, 2, 30, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

class LayoutPassTest : public uikit_test::UIKitTest {};

TEST_F(LayoutPassTest, ConstantChangesApplyOnTheNextPass) {
  Scene s;
  auto width = s.child->widthAnchor().constraintEqualToConstant(10);
  LayoutConstraint::activateConstraints({width, s.child->heightAnchor().constraintEqualToConstant(10)});
  runUntilIdle();
  EXPECT_EQ(s.child->frame().width(), 10);
  width->setConstant(70);
  EXPECT_EQ(s.child->frame().width(), 10);  // not before the pass
  runUntilIdle();
  EXPECT_EQ(s.child->frame().width(), 70);
  EXPECT_EQ(s.parent->constraints().size(), 0u);  // size constraints live on the child
  EXPECT_EQ(s.child->constraints().size(), 2u);
}

TEST_F(LayoutPassTest, ConflictingRequiredConstraintsKeepTheFrameAndPrintOnce) {
  Scene s;
  foundation::ConsoleCapture console;
  LayoutConstraint::activateConstraints({s.child->widthAnchor().constraintEqualToConstant(10),
                                         s.child->widthAnchor().constraintEqualToConstant(20)});
  s.parent->layoutIfNeeded();
  s.parent->setNeedsLayout();
  s.parent->layoutIfNeeded();
  EXPECT_EQ(s.child->frame(), Rect(1, 2, 3, 4));
  EXPECT_EQ(console.lines().size(), 1u);
}

// A view that rebuilds its subviews in layoutSubviews lays out once a turn, not in a loop.
class Rebuilder : public View {
 public:
  using View::View;
  void layoutSubviews() override {
    ++passes;
    for (auto& v : std::vector<std::shared_ptr<View>>(subviews())) v->removeFromSuperview();
    addSubview(std::make_shared<View>(Rect(0, 0, 1, 1)));
  }
  int passes = 0;
};

TEST_F(LayoutPassTest, MarksMadeDuringLayoutWaitForTheNextTurn) {
  auto window = show(std::make_shared<ViewController>());
  auto r = std::make_shared<Rebuilder>(Rect(0, 0, 10, 10));
  window->rootViewController()->view()->addSubview(r);
  runUntilIdle();
  EXPECT_EQ(r->passes, 1);
  foundation::DispatchQueue::main().async([] {});
  runUntilIdle();
  EXPECT_EQ(r->passes, 2);
}

TEST_F(LayoutPassTest, LabelsTakeTheirTextSize) {
  Scene s;
  auto label = std::make_shared<Label>();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setText("Hello");
  label->setFont(Font::systemFontOfSize(20));
  s.parent->addSubview(label);
  LayoutConstraint::activateConstraints(
      {label->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor()),
       label->topAnchor().constraintEqualToAnchor(s.parent->topAnchor())});
  s.parent->layoutIfNeeded();
  EXPECT_EQ(label->frame(), Rect(0, 0, 50, 24));
}

}  // namespace
