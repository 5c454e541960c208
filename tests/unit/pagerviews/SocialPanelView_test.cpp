/*
 * Checks the blurred panel that slides in and out by a leading constraint. place builds a
 * screen-wide host through a nib builder, pins the panel 170 points left of the host's leading
 * edge and 300 down at 250 by 52, and hands the leading constraint to the panel unless told not
 * to. runAnimation flips between closed and open on the next main-queue turn, animating the
 * constant and alpha over about 0.3 s and calling its block when the slide ends. ThemedPanel lets
 * a test choose the dark or light theme the blur and labels follow.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PagerViewsFixture.h"
#include "browsing/PagerViewsInterfaceParts.h"
#include "browsing/SocialPanelView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Nib.h"

namespace pagerviews_test {
namespace {

using tesvane::SocialPanelView;

// A panel whose appearance the test chooses.
class ThemedPanel : public SocialPanelView {
 public:
  // A fixed 250 by 52 frame, matching the size place pins.
  explicit ThemedPanel(bool dark) : SocialPanelView(uikit::Rect(0, 0, 250, 52)), dark_(dark) {}

 protected:
  // Overrides the panel's theme query so both appearances can be checked on one device.
  bool isDarkTheme() const override { return dark_; }

 private:
  bool dark_;
};

class SocialPanelViewTest : public PagerViewsTest {
 protected:
  void TearDown() override {
    host_.reset();
    PagerViewsTest::TearDown();
  }
  // The panel in a screen-wide host, sliding by its leading edge as the pager places it; woken by a load.
  std::shared_ptr<SocialPanelView> place(std::shared_ptr<SocialPanelView> panel, bool withConstraint = true) {
    // The builder captures locals by reference; it runs inside loadNibNamed at 542 and is
    // unregistered at 543, so it never runs once those locals are gone.
    uikit::Nib::registerBuilder("PanelHost", [&](const std::shared_ptr<uikit::Object>&) {
      host_ = std::make_shared<uikit::View>(uikit::Screen::mainScreen().bounds());
      host_->addSubview(panel);
      panel->setTranslatesAutoresizingMaskIntoConstraints(false);
      slide_ = panel->leadingAnchor().constraintEqualToAnchor(host_->leadingAnchor(), -170);
      uikit::LayoutConstraint::activateConstraints(
          {slide_, panel->topAnchor().constraintEqualToAnchor(host_->topAnchor(), 300),
           panel->widthAnchor().constraintEqualToConstant(250),
           panel->heightAnchor().constraintEqualToConstant(52)});
      return uikit::Nib::Objects{host_};
    });
    uikit::Nib::loadNibNamed("PanelHost");
    uikit::Nib::unregisterBuilder("PanelHost");
    // Without the constraint the panel has nothing to slide and only fades, as the
    // interrupted-slide test checks.
    if (withConstraint) panel->setSocialPanelConstraint(slide_);
    window()->addSubview(host_);
    host_->layoutIfNeeded();
    return panel;
  }
  static std::shared_ptr<uikit::VisualEffectView> blurOf(const std::shared_ptr<SocialPanelView>& panel) {
    // The blur is the first subview, so it lies behind everything added later.
    return std::dynamic_pointer_cast<uikit::VisualEffectView>(panel->subviews().front());
  }

  std::shared_ptr<uikit::View> host_;
  std::shared_ptr<uikit::LayoutConstraint> slide_;
};

TEST_F(SocialPanelViewTest, StartsInvisibleOverABlurThatFollowsTheTheme) {
  for (bool dark : {false, true}) {
    auto panel = std::make_shared<ThemedPanel>(dark);
    auto nested = std::make_shared<uikit::View>();
    auto deep = std::make_shared<uikit::Label>();
    auto top = std::make_shared<uikit::Label>();
    nested->addSubview(deep);
    panel->addSubview(top);
    panel->addSubview(nested);
    place(panel);
    auto blur = blurOf(panel);
    ASSERT_NE(blur, nullptr) << "the blur lies behind everything";
    EXPECT_EQ(blur->effect()->style, dark ? uikit::BlurEffectStyle::dark : uikit::BlurEffectStyle::light);
    EXPECT_EQ(blur->frame(), panel->bounds()) << "pinned to the panel";
    for (const auto& label : {top, deep}) {
      // Labels get white text only in the dark theme, whether direct subviews or nested inside
      // another view.
      EXPECT_EQ(label->textColor() == uikit::Color::whiteColor(), dark) << "labels at every depth";
    }
    EXPECT_EQ(panel->alpha(), 0.0);
    EXPECT_EQ(panel->backgroundColor(), uikit::Color::colorWithWhite(1, 0.35));
    // Setting up the panel leaves the constant the host gave it.
    EXPECT_EQ(slide_->constant(), -170) << "the constraint keeps the interface's constant";
    EXPECT_FALSE(panel->isOpen());
    host_->removeFromSuperview();
  }
}

TEST_F(SocialPanelViewTest, EachRunSlidesToTheOtherStateOnTheNextTurn) {
  auto panel = place(tesvane::buildSocialPanelView().panel);
  const double closedX = panel->frame().origin.x;
  std::vector<bool> heard;
  panel->runAnimationWithBlock([&](bool finished) { heard.push_back(finished); });
  EXPECT_FALSE(panel->isOpen()) << "the flip waits for the main queue";
  runUntilIdle();
  EXPECT_TRUE(panel->isOpen());
  EXPECT_EQ(panel->alpha(), 1.0);
  // Open is −50: the panel moves −50 − (−170) = 120 points right, which the frame check confirms
  // after layout.
  EXPECT_EQ(slide_->constant(), -50);
  EXPECT_EQ(panel->frame().origin.x, closedX + 120) << "laid out inside the animation";
  EXPECT_TRUE(heard.empty());
  // The block fires once, with true, when the 0.3 s slide ends.
  runFor(0.31);
  EXPECT_EQ(heard, std::vector<bool>{true});

  panel->runAnimation();
  // Two runs queued back to back close and then reopen the panel.
  panel->runAnimation();
  runFor(0.31);
  EXPECT_TRUE(panel->isOpen()) << "two runs in a row close and open again";
  panel->runAnimation();
  runFor(0.31);
  EXPECT_FALSE(panel->isOpen());
  EXPECT_EQ(panel->alpha(), 0.0);
  EXPECT_EQ(slide_->constant(), -170);
  EXPECT_EQ(panel->frame().origin.x, closedX);
}

TEST_F(SocialPanelViewTest, AnInterruptedSlideCallsNothingAndAMissingConstraintOnlyFades) {
  auto panel = place(tesvane::buildSocialPanelView().panel, false);
  bool called = false;
  panel->runAnimationWithBlock([&](bool) { called = true; });
  runUntilIdle();
  EXPECT_EQ(panel->alpha(), 1.0);
  // With no constraint the panel fades in but its constant stays at −170.
  EXPECT_EQ(slide_->constant(), -170);
  // Removing the layer's animations interrupts the slide, and the block is never called.
  panel->layer()->removeAllAnimations();
  runFor(0.5);
  EXPECT_FALSE(called);

  std::weak_ptr<SocialPanelView> weak = panel;
  panel->runAnimationWithBlock([&](bool) { called = true; });
  host_->removeFromSuperview();
  host_.reset();
  // The panel is released before its queued flip runs: nothing is called and it is not kept alive.
  panel.reset();
  EXPECT_TRUE(weak.expired());
  runFor(0.5);
  EXPECT_FALSE(called) << "a panel gone before its turn does nothing";
}

}  // namespace
}  // namespace pagerviews_test
