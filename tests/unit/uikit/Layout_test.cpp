/*
 * Checks the constraint solver and the timing of layout passes on a 300×200 parent with a fixed
 * sibling and two constrained views. The parameterized cases activate one set of constraints,
 * force a pass with layoutIfNeeded, and compare both frames, the untouched sibling, and how many
 * lines the solver printed for required constraints it could not satisfy or values it could not
 * use. The LayoutPassTest cases run the main loop with runUntilIdle to show when passes happen:
 * constant changes wait for the next pass, conflicts print once, and nested views, transforms,
 * labels' text sizes, hugging and compression priorities, wrapping text and views that rebuild
 * during layout all reach stable frames.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "UIKitFixture.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Label.h"

using namespace uikit;

namespace uikit {
// Defined in uikit so that googletest finds it by argument lookup and prints failing Rects with
// describe() rather than as raw bytes.
void PrintTo(const Rect& r, std::ostream* os) { *os << describe(r); }
}  // namespace uikit

namespace {

// A 300×200 parent, a sibling at (10,10,50,50) that keeps its frame, and two views the constraints place:
// the child at (1,2,3,4) and a second at (5,5,5,5). Each case constrains them; the second is checked when the
// case gives its frame.
struct Scene {
  std::shared_ptr<View> parent = std::make_shared<View>(Rect(0, 0, 300, 200));
  std::shared_ptr<View> sibling = std::make_shared<View>(Rect(10, 10, 50, 50));
  std::shared_ptr<View> child = std::make_shared<View>(Rect(1, 2, 3, 4));
  std::shared_ptr<View> second = std::make_shared<View>(Rect(5, 5, 5, 5));
  Scene() {
    parent->addSubview(sibling);
    parent->addSubview(child);
    parent->addSubview(second);
    // Only child and second are handed to the solver. The sibling is left as it is, which is why
    // each case can expect it unchanged at (10,10,50,50).
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    second->setTranslatesAutoresizingMaskIntoConstraints(false);
  }
};

using Constraints = std::vector<std::shared_ptr<LayoutConstraint>>;

// Sets the priority in place and returns the same constraint, so a priority can be given inline
// inside a brace list before activation.
std::shared_ptr<LayoutConstraint> withPriority(std::shared_ptr<LayoutConstraint> c, float priority) {
  c->setPriority(priority);
  return c;
}

// The child as a popup card: width <= cap (required), parent width - 40 (750), 100 high, centred.
Constraints popupCard(Scene& s, double cap) {
  // The order of the returned list matters: ChangesToTheConstraintsLayOutAgain takes [0] as the
  // cap and [1] as the optional width.
  auto c = s.child;
  auto p = s.parent;
  return {c->widthAnchor().constraintLessThanOrEqualToConstant(cap),
          withPriority(c->widthAnchor().constraintEqualToAnchor(p->widthAnchor(), -40), 750),
          c->heightAnchor().constraintEqualToConstant(100),
          c->centerXAnchor().constraintEqualToAnchor(p->centerXAnchor()),
          c->centerYAnchor().constraintEqualToAnchor(p->centerYAnchor())};
}

// second is compared only when given, and otherwise must still be (5,5,5,5). consoleLines is how
// many lines the solver is expected to print, 0 by default.
struct LayoutCase {
  const char* name;
  std::function<Constraints(Scene&)> constraints;
  Rect child;
  std::optional<Rect> second = std::nullopt;
  std::size_t consoleLines = 0;
};

class ConstraintTest : public uikit_test::UIKitTest, public ::testing::WithParamInterface<LayoutCase> {};

// The capture starts before activation, so lines printed while activating as well as while laying
// out are counted.
TEST_P(ConstraintTest, SolvesTheFrames) {
  Scene s;
  foundation::ConsoleCapture console;
  LayoutConstraint::activateConstraints(GetParam().constraints(s));
  s.parent->layoutIfNeeded();
  EXPECT_EQ(s.child->frame(), GetParam().child);
  EXPECT_EQ(s.second->frame(), GetParam().second.value_or(Rect(5, 5, 5, 5)));
  EXPECT_EQ(s.sibling->frame(), Rect(10, 10, 50, 50));
  EXPECT_EQ(console.lines().size(), GetParam().consoleLines);
}

// edges: 300−8−8 = 284 and 200−8−8 = 184. The trailing and bottom pins name the parent first so
// that +8 is an inset. centred: x = 150−50 = 100 and centre y = 100+10 = 110, giving y = 90.
// aspect: width 300, so height 0.5·300 = 150. below: top = 60+5 = 65, leading 10, width 2·50+0 =
// 100.
const LayoutCase kCases[] = {
    {"edges_with_margin",
     [](Scene& s) -> Constraints {
       auto c = s.child;
       auto p = s.parent;
       return {c->topAnchor().constraintEqualToAnchor(p->topAnchor(), 8),
               c->leadingAnchor().constraintEqualToAnchor(p->leadingAnchor(), 8),
               p->trailingAnchor().constraintEqualToAnchor(c->trailingAnchor(), 8),
               p->bottomAnchor().constraintEqualToAnchor(c->bottomAnchor(), 8)};
     },
     Rect(8, 8, 284, 184)},
    {"fixed_size_centred",
     [](Scene& s) -> Constraints {
       auto c = s.child;
       auto p = s.parent;
       return {c->widthAnchor().constraintEqualToConstant(100),
               c->heightAnchor().constraintEqualToConstant(40),
               c->centerXAnchor().constraintEqualToAnchor(p->centerXAnchor()),
               c->centerYAnchor().constraintEqualToAnchor(p->centerYAnchor(), 10)};
     },
     Rect(100, 90, 100, 40)},
    {"aspect_ratio_from_width",
     [](Scene& s) -> Constraints {
       auto c = s.child;
       auto p = s.parent;
       return {c->leadingAnchor().constraintEqualToAnchor(p->leadingAnchor()),
               c->trailingAnchor().constraintEqualToAnchor(p->trailingAnchor()),
               c->topAnchor().constraintEqualToAnchor(p->topAnchor()),
               c->heightAnchor().constraintEqualToAnchorMultiplier(c->widthAnchor(), 0.5)};
     },
     Rect(0, 0, 300, 150)},
    {"below_a_sibling",
     [](Scene& s) -> Constraints {
       auto c = s.child;
       return {c->topAnchor().constraintEqualToAnchor(s.sibling->bottomAnchor(), 5),
               c->leadingAnchor().constraintEqualToAnchor(s.sibling->leadingAnchor()),
               c->widthAnchor().constraintEqualToAnchor(s.sibling->widthAnchor(), 2, 0),
               c->heightAnchor().constraintEqualToConstant(20)};
     },
     Rect(10, 65, 100, 20)},
    // What the constraints leave open keeps its value: here the origin moves only as far as it must.
    {"inequality_moves_the_view_as_little_as_it_can",
     [](Scene& s) -> Constraints {
       // leading ≥ 0+50 moves x from 1 to 50. The y and height are unconstrained and keep 2 and 4.
       return {s.child->widthAnchor().constraintEqualToConstant(30),
               s.child->leadingAnchor().constraintGreaterThanOrEqualToAnchor(s.parent->leadingAnchor(), 50)};
     },
     Rect(50, 2, 30, 4)},
    {"inequality_already_met_changes_nothing",
     [](Scene& s) -> Constraints {
       return {s.child->widthAnchor().constraintEqualToConstant(30),
               s.child->leadingAnchor().constraintLessThanOrEqualToAnchor(s.parent->leadingAnchor(), 50)};
     },
     Rect(1, 2, 30, 4)},
    // A popup card: as wide as the parent less 40 where that fits under a cap, centred.
    {"required_cap_beats_the_optional_width", [](Scene& s) { return popupCard(s, 250); },
     Rect(25, 50, 250, 100)},
    {"optional_width_where_the_cap_allows", [](Scene& s) { return popupCard(s, 400); },
     Rect(20, 50, 260, 100)},
    // Three optional wishes: the strongest is met, the next as closely as it allows, the weakest not at all.
    {"higher_priority_first",
     [](Scene& s) -> Constraints {
       // Width ≥ 50+70 = 120 at 500 beats the two duplicate width = 100 wishes at 250, which are
       // left as close as possible at 120. Height 10 at 999 beats 90 at 998.
       auto c = s.child;
       return {withPriority(c->widthAnchor().constraintEqualToConstant(100), 250),
               withPriority(c->widthAnchor().constraintEqualToConstant(100), 250),
               withPriority(
                   c->widthAnchor().constraintGreaterThanOrEqualToAnchor(s.sibling->widthAnchor(), 70), 500),
               withPriority(c->heightAnchor().constraintEqualToConstant(10), 999),
               withPriority(c->heightAnchor().constraintEqualToConstant(90), 998)};
     },
     Rect(1, 2, 120, 10)},
    {"optional_yields_to_required",
     [](Scene& s) -> Constraints {
       auto c = s.child;
       return {c->widthAnchor().constraintEqualToConstant(100),
               withPriority(c->widthAnchor().constraintGreaterThanOrEqualToConstant(200), 999)};
     },
     Rect(1, 2, 100, 4)},
    {"multiplier_on_positions",
     [](Scene& s) -> Constraints {
       // leading = 0.25·300+10 = 85. centreY = 1.5·100 = 150, so with height 20, y = 140. width ≤
       // 0.1·300 = 30 already holds for the current width 3, which is kept.
       auto c = s.child;
       auto p = s.parent;
       return {
           LayoutConstraint::constraintWithItem(c, LayoutAttribute::leading, LayoutRelation::equal, p,
                                                LayoutAttribute::trailing, 0.25, 10),
           LayoutConstraint::constraintWithItem(c, LayoutAttribute::centerY, LayoutRelation::equal, p,
                                                LayoutAttribute::centerY, 1.5, 0),
           LayoutConstraint::constraintWithItem(c, LayoutAttribute::width, LayoutRelation::lessThanOrEqual, p,
                                                LayoutAttribute::width, 0.1, 0),
           c->heightAnchor().constraintEqualToConstant(20)};
     },
     Rect(85, 140, 3, 20)},
    // Two views share the row between margins, equally wide.
    {"siblings_share_the_width",
     [](Scene& s) -> Constraints {
       // Each width is (300−10−10−10)/2 = 135, so b's leading is 10+135+10 = 155.
       auto a = s.child;
       auto b = s.second;
       auto p = s.parent;
       return {a->leadingAnchor().constraintEqualToAnchor(p->leadingAnchor(), 10),
               b->leadingAnchor().constraintEqualToAnchor(a->trailingAnchor(), 10),
               p->trailingAnchor().constraintEqualToAnchor(b->trailingAnchor(), 10),
               a->widthAnchor().constraintEqualToAnchor(b->widthAnchor()),
               a->topAnchor().constraintEqualToAnchor(p->topAnchor()),
               b->topAnchor().constraintEqualToAnchor(a->topAnchor()),
               a->heightAnchor().constraintEqualToConstant(20),
               b->heightAnchor().constraintEqualToAnchor(a->heightAnchor())};
     },
     Rect(10, 0, 135, 20), Rect(155, 0, 135, 20)},
    {"sibling_kept_to_the_right_of_another",
     [](Scene& s) -> Constraints {
       // b's leading must be ≥ 100+8, so x moves from 5 to 108, and its y and size stay as they
       // were.
       auto a = s.child;
       auto b = s.second;
       return {a->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor()),
               a->widthAnchor().constraintEqualToConstant(100),
               b->leadingAnchor().constraintGreaterThanOrEqualToAnchor(a->trailingAnchor(), 8)};
     },
     Rect(0, 2, 100, 4), Rect(108, 5, 5, 5)},
    // Two required widths cannot both hold: the view keeps its frame, says so once; the other is still
    // placed.
    {"unsatisfiable_required_keeps_the_frame",
     [](Scene& s) -> Constraints {
       // width = 50 and width ≥ 80 conflict, so the child keeps (1,2,3,4) while second's leading
       // still solves to the child's trailing edge 1+3 = 4, and one line is printed.
       return {s.child->widthAnchor().constraintEqualToConstant(50),
               s.child->widthAnchor().constraintGreaterThanOrEqualToConstant(80),
               s.second->leadingAnchor().constraintEqualToAnchor(s.child->trailingAnchor())};
     },
     Rect(1, 2, 3, 4), Rect(4, 5, 5, 5), 1},
    {"not_a_number_keeps_the_frame",
     [](Scene& s) -> Constraints {
       // The NaN width leaves the child's frame unchanged. second still gets width 9 despite its
       // NaN priority. One line is printed in all.
       return {s.child->widthAnchor().constraintEqualToConstant(std::nan("")),
               withPriority(s.second->widthAnchor().constraintEqualToConstant(9), std::nanf(""))};
     },
     Rect(1, 2, 3, 4), Rect(5, 5, 9, 5), 1},
    {"edges_past_each_other_keep_the_frame",
     [](Scene& s) -> Constraints {
       // leading at 200 and trailing at 100 would need width −100, so the frame is kept and one
       // line is printed.
       auto c = s.child;
       return {c->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor(), 200),
               c->trailingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor(), 100)};
     },
     Rect(1, 2, 3, 4), std::nullopt, 1},
};

// Names each instance after its case, so failures point at the case by name.
INSTANTIATE_TEST_SUITE_P(Rules, ConstraintTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class LayoutPassTest : public uikit_test::UIKitTest {};

// setConstant alone leaves the frame at 10 until runUntilIdle runs a pass. Constraints that
// involve only the child are held by the child, so the parent holds none.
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

// A second forced pass over the same conflict still keeps the old frame and adds no second line.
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

// An area whose content is pinned inside it still follows its own constraints: the inner pins are solved
// when the area lays out its subviews, not when its parent places the area.
TEST_F(LayoutPassTest, AnAreaWithPinnedContentStillMoves) {
  // parent.bottom = child.bottom + 0 with height 50 puts y at 150. With −50, child.bottom = 250,
  // so y = 200. The pinned content then fills the child's bounds (0,0,300,50), and no line is
  // printed.
  Scene s;
  auto place = s.parent->bottomAnchor().constraintEqualToAnchor(s.child->bottomAnchor(), 0);
  LayoutConstraint::activateConstraints(
      {place, s.child->heightAnchor().constraintEqualToConstant(50),
       s.child->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor()),
       s.child->widthAnchor().constraintEqualToConstant(300)});
  auto content = std::make_shared<View>(Rect(0, 0, 10, 10));
  s.child->addSubview(content);
  content->setTranslatesAutoresizingMaskIntoConstraints(false);
  LayoutConstraint::activateConstraints(
      {content->topAnchor().constraintEqualToAnchor(s.child->topAnchor()),
       content->bottomAnchor().constraintEqualToAnchor(s.child->bottomAnchor()),
       content->leadingAnchor().constraintEqualToAnchor(s.child->leadingAnchor()),
       content->trailingAnchor().constraintEqualToAnchor(s.child->trailingAnchor())});
  foundation::ConsoleCapture console;
  runUntilIdle();
  EXPECT_EQ(s.child->frame(), Rect(0, 150, 300, 50));
  place->setConstant(-50);
  runUntilIdle();
  EXPECT_EQ(s.child->frame(), Rect(0, 200, 300, 50));
  EXPECT_EQ(content->frame(), Rect(0, 0, 300, 50));
  EXPECT_TRUE(console.lines().empty());
}

// A view shrunk by a transform (a popup's appear animation starts at 1 %) is placed by its own box: a pass
// never takes the transformed size for its size.
TEST_F(LayoutPassTest, ATransformedViewKeepsItsSizeWhereTheConstraintsLeaveIt) {
  // The leading and top pins use the untransformed 100×40 box, so the centre is (10+50, 10+20) =
  // (60,30). The second iteration shows a later pass does not shrink the size to the scaled 50×20.
  Scene s;
  s.child->setFrame(Rect(0, 0, 100, 40));
  s.child->setTransform(AffineTransform::makeScale(0.5, 0.5));
  LayoutConstraint::activateConstraints(
      {s.child->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor(), 10),
       s.child->topAnchor().constraintEqualToAnchor(s.parent->topAnchor(), 10)});
  for (int pass = 0; pass < 2; ++pass) {
    s.parent->setNeedsLayout();
    runUntilIdle();
    EXPECT_EQ(s.child->bounds().size, (Size{100, 40})) << "pass " << pass;
    EXPECT_EQ(s.child->center(), (Point{60, 30})) << "pass " << pass;
  }
}

// "Hello" at 20 pt: 50 × 24, placed by constraints.
std::shared_ptr<Label> addHelloLabel(Scene& s) {
  // No frame is given. The size comes from the text and font alone.
  auto label = std::make_shared<Label>();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setText("Hello");
  label->setFont(Font::systemFontOfSize(20));
  s.parent->addSubview(label);
  return label;
}

// The popup card again, through a session: constants change, constraints go and come back, the parent grows.
TEST_F(LayoutPassTest, ChangesToTheConstraintsLayOutAgain) {
  // cap 400 lets 260 through (x 20), and cap 200 gives x 50. With the parent 600 wide the wish is
  // 560, capped to 200, so x = (600−200)/2 = 200. Cap 400 gives x 100. Once the wish is gone
  // nothing else sets the width, so 400 stays until cap 300 forces it down, giving x = 150.
  Scene s;
  auto c = s.child;
  auto p = s.parent;
  auto constraints = popupCard(s, 400);
  auto cap = constraints[0];
  auto wish = constraints[1];
  LayoutConstraint::activateConstraints(constraints);
  struct Step {
    const char* what;
    std::function<void()> change;
    Rect expected;
  };
  const Step steps[] = {
      {"first layout", [] {}, Rect(20, 50, 260, 100)},
      {"cap lowered", [&] { cap->setConstant(200); }, Rect(50, 50, 200, 100)},
      {"cap removed", [&] { cap->setActive(false); }, Rect(20, 50, 260, 100)},
      {"cap back, parent wider",
       [&] {
         cap->setActive(true);
         p->setFrame(Rect(0, 0, 600, 200));
       },
       Rect(200, 50, 200, 100)},
      {"cap raised", [&] { cap->setConstant(400); }, Rect(100, 50, 400, 100)},
      {"wish removed: the width stays", [&] { c->removeConstraint(wish); }, Rect(100, 50, 400, 100)},
      {"cap below the width", [&] { cap->setConstant(300); }, Rect(150, 50, 300, 100)},
  };
  for (const auto& step : steps) {
    step.change();
    runUntilIdle();
    EXPECT_EQ(c->frame(), step.expected) << step.what;
  }
}

// A pass that finds nothing changed skips the solve; anything the constraints read brings it back.
TEST_F(LayoutPassTest, PassesSolveAgainWhenWhatTheConstraintsReadChanges) {
  // The child sits at top 60+5 = 65 and leading 10, and keeps its own 3×4. The label starts at the
  // child's trailing edge, 10+3 = 13. A hand-set width 7 is kept while the origin is solved again,
  // so the label moves to 17. Moving the sibling to (20,30) gives top 85 and leading 20. "Hi"
  // narrows the label to 20.
  Scene s;
  auto label = addHelloLabel(s);
  LayoutConstraint::activateConstraints(
      {s.child->topAnchor().constraintEqualToAnchor(s.sibling->bottomAnchor(), 5),
       s.child->leadingAnchor().constraintEqualToAnchor(s.sibling->leadingAnchor()),
       label->leadingAnchor().constraintEqualToAnchor(s.child->trailingAnchor()),
       label->topAnchor().constraintEqualToAnchor(s.parent->topAnchor())});
  struct Step {
    const char* what;
    std::function<void()> change;
    Rect child;
    Rect label;
  };
  const Step steps[] = {
      {"first layout", [] {}, Rect(10, 65, 3, 4), Rect(13, 0, 50, 24)},
      {"nothing changed", [] {}, Rect(10, 65, 3, 4), Rect(13, 0, 50, 24)},
      {"frame set by hand", [&] { s.child->setFrame(Rect(0, 0, 7, 4)); }, Rect(10, 65, 7, 4),
       Rect(17, 0, 50, 24)},
      {"referenced sibling moved", [&] { s.sibling->setFrame(Rect(20, 30, 50, 50)); }, Rect(20, 85, 7, 4),
       Rect(27, 0, 50, 24)},
      {"text changed", [&] { label->setText("Hi"); }, Rect(20, 85, 7, 4), Rect(27, 0, 20, 24)},
  };
  for (const auto& step : steps) {
    step.change();
    // Each step marks the parent and runs a pass, so the "nothing changed" step checks that a
    // skipped solve still leaves the same frames.
    s.parent->setNeedsLayout();
    runUntilIdle();
    EXPECT_EQ(s.child->frame(), step.child) << step.what;
    EXPECT_EQ(label->frame(), step.label) << step.what;
  }
}

// Text keeps its natural size against weaker wishes (hugging against growing, compression against shrinking).
TEST_F(LayoutPassTest, LabelsHugAndResistAtTheirPriorities) {
  // The optional width 30 at 500 loses to the text's compression resistance, so the width is 50,
  // until resistance drops to DefaultLow and the width becomes 30. Raising the wish to 500 with
  // hugging at 100 makes the label grow, but the required trailing edge stops it at 300. Both
  // changes are applied before the same pass.
  Scene s;
  auto label = addHelloLabel(s);
  auto wish = withPriority(label->widthAnchor().constraintEqualToConstant(30), 500);
  LayoutConstraint::activateConstraints(
      {label->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor()),
       label->trailingAnchor().constraintLessThanOrEqualToAnchor(s.parent->trailingAnchor()),
       label->topAnchor().constraintEqualToAnchor(s.parent->topAnchor()), wish});
  runUntilIdle();
  EXPECT_EQ(label->frame(), Rect(0, 0, 50, 24));
  label->setContentCompressionResistancePriority(kLayoutPriorityDefaultLow, LayoutConstraintAxis::horizontal);
  runUntilIdle();
  EXPECT_EQ(label->frame(), Rect(0, 0, 30, 24));
  wish->setConstant(500);  // past the required trailing edge
  label->setContentHuggingPriority(100, LayoutConstraintAxis::horizontal);
  runUntilIdle();
  EXPECT_EQ(label->frame(), Rect(0, 0, 300, 24));
}

// leading +100 and trailing −100 leave a width of 300−200 = 100. The expected height is the
// label's own sizeThatFits at that width, checked to span more than two lines.
TEST_F(LayoutPassTest, WrappingTextTakesTheHeightOfItsSolvedWidth) {
  Scene s;
  auto label = std::make_shared<Label>();
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  label->setNumberOfLines(0);
  label->setText("A few words that cannot fit on one line of a narrow column");
  s.parent->addSubview(label);
  LayoutConstraint::activateConstraints(
      {label->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor(), 100),
       label->trailingAnchor().constraintEqualToAnchor(s.parent->trailingAnchor(), -100),
       label->topAnchor().constraintEqualToAnchor(s.parent->topAnchor())});
  runUntilIdle();
  double height = label->sizeThatFits(Size{100, 1e9}).height;
  EXPECT_GT(height, 2 * label->font().lineHeight());
  EXPECT_EQ(label->frame(), Rect(100, 0, 100, height));
}

// A view that rebuilds its subviews in layoutSubviews lays out once a turn, not in a loop.
class Rebuilder : public View {
 public:
  using View::View;
  void layoutSubviews() override {
    ++passes;
    // Iterates over a copy, because removeFromSuperview changes subviews() while the loop runs.
    for (auto& v : std::vector<std::shared_ptr<View>>(subviews())) v->removeFromSuperview();
    addSubview(std::make_shared<View>(Rect(0, 0, 1, 1)));
  }
  int passes = 0;
};

// Adding a subview during layoutSubviews marks the view again. runUntilIdle still returns after
// one pass, and the mark waits until the empty block starts another turn, which brings the count
// to 2.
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
  auto label = addHelloLabel(s);
  LayoutConstraint::activateConstraints(
      {label->leadingAnchor().constraintEqualToAnchor(s.parent->leadingAnchor()),
       label->topAnchor().constraintEqualToAnchor(s.parent->topAnchor())});
  // layoutIfNeeded solves at once, with no main-loop turn, and gives the label its text size of
  // 50×24.
  s.parent->layoutIfNeeded();
  EXPECT_EQ(label->frame(), Rect(0, 0, 50, 24));
}

}  // namespace
