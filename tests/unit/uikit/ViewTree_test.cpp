/*
 * Exercises the view tree: subview order, tag lookup, hit-test eligibility, point conversion
 * through bounds offsets and transforms, removal, subviews built in a constructor, and the text
 * dump of a small screen. Small helpers build tagged views and read back a parent's subview tags,
 * so each ordering step is checked as a list of tags. Hit testing is parameterised on a change
 * made to the front view. The dump test builds a screen with an identifier, a disabled image
 * button, a translucent tagged card and a hidden panel, so each kind of annotation in the dump
 * appears.
 */
#include <vector>

#include "UIKitFixture.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DumpTree.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"

using namespace uikit;

namespace {

class ViewTreeTest : public uikit_test::UIKitTest {};

// Views default to 10×10 at the origin, so in most tests only the tag tells them apart.
std::shared_ptr<View> tagged(long tag, Rect frame = Rect(0, 0, 10, 10)) {
  auto v = std::make_shared<View>(frame);
  v->setTag(tag);
  return v;
}

// Tags come out in subview order, back to front: the last subview added with addSubview is at the
// end.
std::vector<long> tagsOf(const std::shared_ptr<View>& parent) {
  std::vector<long> out;
  for (auto& s : parent->subviews()) out.push_back(s->tag());
  return out;
}

TEST_F(ViewTreeTest, SubviewOrderFollowsTheCalls) {
  auto root = tagged(0);
  auto a = tagged(1), b = tagged(2), c = tagged(3);
  root->addSubview(a);
  root->addSubview(b);
  root->insertSubview(c, 0);
  EXPECT_EQ(tagsOf(root), (std::vector<long>{3, 1, 2}));
  root->addSubview(c);  // re-adding moves to the front
  EXPECT_EQ(tagsOf(root), (std::vector<long>{1, 2, 3}));
  root->sendSubviewToBack(b);
  root->bringSubviewToFront(a);
  EXPECT_EQ(tagsOf(root), (std::vector<long>{2, 3, 1}));
  // insertSubviewBelowSubview(a, b) puts a directly below b, so the order 2, 3, 1 becomes 1, 2, 3.
  root->insertSubviewBelowSubview(a, b);
  EXPECT_EQ(tagsOf(root), (std::vector<long>{1, 2, 3}));
  b->removeFromSuperview();
  EXPECT_EQ(tagsOf(root), (std::vector<long>{1, 3}));
  EXPECT_EQ(b->superview(), nullptr);
}

TEST_F(ViewTreeTest, ViewWithTagSearchesItselfThenDepthFirst) {
  auto root = tagged(7);
  auto a = tagged(1), deep = tagged(5), b = tagged(5);
  root->addSubview(a);
  a->addSubview(deep);
  root->addSubview(b);
  EXPECT_EQ(root->viewWithTag(7), root);
  // The receiver is checked first, then the first subview's whole subtree before the next sibling,
  // so deep (inside a) is found before b, though both carry tag 5.
  EXPECT_EQ(root->viewWithTag(5), deep);
  EXPECT_EQ(root->viewWithTag(9), nullptr);
}

// One hit-test case: a change applied to the front view, and whether its child should still be the
// view that is hit.
struct HitCase {
  const char* name;
  std::function<void(View& front)> change;
  bool frontHit;
};

class HitTestTest : public uikit_test::UIKitTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTestTest, FrontMostEligibleViewWins) {
  auto root = tagged(0, Rect(0, 0, 100, 100));
  auto back = tagged(1, Rect(0, 0, 100, 100));
  auto front = tagged(2, Rect(10, 10, 50, 50));
  auto child = tagged(3, Rect(0, 0, 20, 20));
  root->addSubview(back);
  root->addSubview(front);
  front->addSubview(child);
  GetParam().change(*front);
  // (15,15) lies in back and in front, which spans 10 to 60. In front's coordinates it is (5,5),
  // inside child's 20×20, so an eligible front yields child (3) and an ineligible one falls
  // through to back (1).
  auto hit = root->hitTest(Point{15, 15});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->tag(), GetParam().frontHit ? 3 : 1);
}

// The alpha rows fix the cut-off: 0.005 is skipped, while exactly 0.01 is still hit.
INSTANTIATE_TEST_SUITE_P(
    Eligibility, HitTestTest,
    ::testing::Values(HitCase{"visible", [](View&) {}, true},
                      HitCase{"hidden", [](View& v) { v.setHidden(true); }, false},
                      HitCase{"nearly_transparent", [](View& v) { v.setAlpha(0.005); }, false},
                      HitCase{"alpha_at_threshold", [](View& v) { v.setAlpha(0.01); }, true},
                      HitCase{"interaction_off", [](View& v) { v.setUserInteractionEnabled(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTreeTest, ConvertsThroughOffsetsAndScale) {
  auto root = tagged(0, Rect(0, 0, 400, 400));
  auto scroller = tagged(1, Rect(0, 100, 200, 200));
  scroller->setBounds(Rect(50, 0, 200, 200));  // scrolled right by 50
  auto inner = tagged(2, Rect(60, 10, 40, 40));
  inner->setTransform(AffineTransform::makeScale(2, 2));  // 80×80 around the same centre
  root->addSubview(scroller);
  scroller->addSubview(inner);
  Point p = inner->convertPointToView(Point{0, 0}, root);
  // Inner's centre is (80, 30) in the scroller, (30, 130) in the root; its origin is 40 points out on each
  // axis.
  EXPECT_DOUBLE_EQ(p.x, -10);
  EXPECT_DOUBLE_EQ(p.y, 90);
  // Converting back undoes the same bounds shift and scale, so the origin returns within
  // floating-point error.
  Point back = inner->convertPointFromView(p, root);
  EXPECT_NEAR(back.x, 0, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  // The frame reports the scaled 80×80 box: centre (80,30) minus 40 on each axis gives (40,-10) in
  // the scroller.
  EXPECT_EQ(inner->frame(), Rect(40, -10, 80, 80));
}

// Counts each call that reaches its own removeFromSuperview override, then removes as usual.
class RemovalCounter : public View {
 public:
  explicit RemovalCounter(int* calls) : calls_(calls) {}
  void removeFromSuperview() override {
    ++*calls_;
    View::removeFromSuperview();
  }

 private:
  int* calls_;
};

TEST_F(ViewTreeTest, RemovingAViewLeavesItsDescendantsOverridesAlone) {
  int calls = 0;
  auto root = tagged(0);
  auto parent = std::make_shared<RemovalCounter>(&calls);
  auto child = std::make_shared<RemovalCounter>(&calls);
  root->addSubview(parent);
  parent->addSubview(child);
  parent->removeFromSuperview();
  // Only parent's override ran: removing a view detaches that view alone, and child stays attached
  // to parent.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(child->superview(), parent);
}

// A view that builds its content in its constructor, before anything owns it.
class Badge : public View {
 public:
  Badge() : View(Rect(0, 0, 80, 30)), label_(std::make_shared<Label>()) {
    label_->setText("New");
    label_->sizeToFit();
    addSubview(label_);
    // This marks the badge for layout; the test then expects exactly one layout pass once the
    // badge is in a window and the run loop is idle.
    setNeedsLayout();
  }
  void layoutSubviews() override {
    ++passes;
    // Centring in the 80×30 bounds puts the 26×21 label at (40 − 13, 15 − 10.5) = (27, 4.5).
    label_->setCenter(Point{bounds().midX(), bounds().midY()});
  }
  std::shared_ptr<Label> label_;
  int passes = 0;
};

TEST_F(ViewTreeTest, ViewsCanBuildSubviewsInTheirConstructors) {
  auto badge = std::make_shared<Badge>();
  EXPECT_EQ(badge->label_->superview(), badge);
  auto vc = std::make_shared<ViewController>();
  show(vc);
  vc->view()->addSubview(badge);
  runUntilIdle();
  // Exactly one layout pass has run by the time the run loop goes idle.
  EXPECT_EQ(badge->passes, 1);
  EXPECT_EQ(badge->label_->frame(), Rect(27, 4.5, 26, 21));  // "New" at 17 pt: 25.5 × 20.4, rounded up
  EXPECT_EQ(badge->label_->window(), window_);
}

TEST_F(ViewTreeTest, DumpOfASmallScreen) {
  auto vc = std::make_shared<ViewController>();
  auto w = show(vc);
  auto root = vc->view();
  root->setAccessibilityIdentifier("home");
  auto title = std::make_shared<Label>(Rect(16, 44, 343, 24));
  title->setText("New \"wallpapers\"");
  title->setAccessibilityIdentifier("title");
  auto close = std::make_shared<Button>(Rect(319, 44, 40, 40));
  close->setAccessibilityIdentifier("close");
  close->setImage(Image::solid(Size{24, 24}, 3, 1, 1, 1, 1, "close"), ControlState::normal);
  close->setEnabled(false);
  // Fractional sizes are kept and printed as given, without rounding.
  auto card = std::make_shared<View>(Rect(0, 100, 375.5, 200.25));
  card->setTag(12);
  card->setAlpha(0.5);
  auto preview = std::make_shared<ImageView>(Image::solid(Size{10, 20}, 1, 0, 0, 0));
  card->addSubview(preview);
  auto hiddenPanel = std::make_shared<View>(Rect(0, 0, 10, 10));
  hiddenPanel->setHidden(true);
  hiddenPanel->addSubview(std::make_shared<Label>());
  root->addSubview(title);
  root->addSubview(close);
  root->addSubview(card);
  root->addSubview(hiddenPanel);
  runUntilIdle();
  // The dump indents two spaces per level, escapes quotes in label text and prints numbers without
  // trailing zeros. It lists the hidden view but not the label inside it, and shows an unnamed
  // image by its size.
  EXPECT_EQ(dumpTree(w),
            "Window (0,0,375,812)\n"
            "  View #home (0,0,375,812)\n"
            "    Label #title (16,44,343,24) \"New \\\"wallpapers\\\"\"\n"
            "    Button #close (319,44,40,40) image=close disabled\n"
            "    View tag=12 (0,100,375.5,200.25) alpha=0.5\n"
            "      ImageView (0,0,10,20) image=<10x20>\n"
            "    View (0,0,10,10) hidden\n");
}

}  // namespace
