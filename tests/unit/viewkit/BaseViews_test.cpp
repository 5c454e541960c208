/*
 * Covers base views of the view kit: a nib-backed overlay, a button with a sliding arrow, and the
 * font palette. NoteView stands in for a module view. SetUp registers a nib builder under
 * "NoteView", the part of its className after the module prefix. The builder creates a root view
 * holding a label and fills the owner's outlet. TearDown unregisters the builder and resets the
 * device globals, so each test starts without cached device facts. The arrow test steps the
 * virtual clock and follows both the model frame and the presentation frame through the repeating
 * cycle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ViewKitFixture.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Nib.h"
#include "viewkit/FontPalette.h"
#include "viewkit/StoreBasicViewWithNib.h"
#include "viewkit/V2ButtonWithArrow.h"

namespace viewkit_test {
namespace {

using tesvane::V2ButtonWithArrow;

// A nib-backed overlay that notes whether its outlet was there when setupView ran.
class NoteView : public tesvane::StoreBasicViewWithNib {
 public:
  using StoreBasicViewWithNib::StoreBasicViewWithNib;
  std::string className() const override { return "Module.NoteView"; }
  // Records only whether the outlet was already filled at the moment setupView ran.
  void setupView() override { outletAtSetup = label != nullptr; }
  std::shared_ptr<uikit::Label> label;
  bool outletAtSetup = false;
};

class BaseViewsTest : public ViewKitTest {
 protected:
  void SetUp() override {
    ViewKitTest::SetUp();
    uikit::Nib::registerBuilder("NoteView", [](const std::shared_ptr<uikit::Object>& owner) {
      auto root = std::make_shared<uikit::View>();
      auto label = std::make_shared<uikit::Label>();
      root->addSubview(label);
      // The owner is the view being loaded; the cast fills its outlet only when it is a NoteView.
      if (auto view = std::dynamic_pointer_cast<NoteView>(owner)) view->label = label;
      return uikit::Nib::Objects{root};
    });
  }
  void TearDown() override {
    uikit::Nib::unregisterBuilder("NoteView");
    tesvane::DeviceGlobals::resetSharedForTesting();
    ViewKitTest::TearDown();
  }
};

TEST_F(BaseViewsTest, CornerRadiusFollowsTheDeviceKind) {
  for (bool pad : {false, true}) {
    auto profile = phone(pad ? 768 : 375, pad ? 1024 : 667);
    if (pad) profile.idiom = uikit::UserInterfaceIdiom::pad;
    useDevice(profile);
    // Device globals cache what they read, so they are reset after each device switch before the
    // view is made.
    tesvane::DeviceGlobals::resetSharedForTesting();
    // 25 on the phone profile, 40 with the pad idiom.
    EXPECT_EQ(NoteView::make<NoteView>()->cornRadius(), pad ? 40 : 25);
  }
}

TEST_F(BaseViewsTest, TheNibIsLoadedAndPinnedBeforeSetup) {
  auto view = NoteView::make<NoteView>(uikit::Rect(0, 0, 200, 100));
  ASSERT_NE(view->label, nullptr);
  auto content = view->contentView();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->superview(), view);
  // The content view is pinned with constraints rather than its autoresizing mask, so after layout
  // it fills the 200×100 view.
  EXPECT_FALSE(content->translatesAutoresizingMaskIntoConstraints());
  view->layoutIfNeeded();
  EXPECT_EQ(content->frame(), uikit::Rect(0, 0, 200, 100));
  view->setupView();
  EXPECT_TRUE(view->outletAtSetup);
}

TEST_F(BaseViewsTest, TheArrowSlidesOutAndBackForEver) {
  auto button = std::make_shared<V2ButtonWithArrow>(uikit::Rect(0, 0, 300, 56));
  button->addArrow();
  const auto subviews = button->subviews().size();
  button->addArrow();
  EXPECT_EQ(button->subviews().size(), subviews) << "one arrow";
  button->startArrowAnimation();
  auto arrow = button->imageArrow();
  // The arrow rests at x 246 and slides 15 points to 261. The model frame jumps to the end at
  // once, while the presentation layer still shows the start.
  EXPECT_EQ(arrow->frame(), uikit::Rect(261, 16, 24, 24)) << "the model jumps to the slide's end";
  EXPECT_EQ(arrow->layer()->presentationLayer()->frame().origin.x, 246);
  // Half of the 5-second cycle has passed: the slide out is over and the arrow is on its way back
  // toward 246.
  runFor(2.5);
  EXPECT_EQ(arrow->frame().origin.x, 246) << "on its way back";
  runFor(2.5);
  EXPECT_EQ(arrow->frame().origin.x, 261) << "a new cycle after 5 s";

  runFor(1);
  button->startArrowAnimation();  // restart mid-slide: from the rest frame again
  EXPECT_EQ(arrow->layer()->presentationLayer()->frame().origin.x, 246);
  runFor(1.25);
  // Halfway through the 2.5 s slide the arrow is at 246 + 7.5 = 253.5; a second overlapping cycle
  // would put it elsewhere.
  EXPECT_NEAR(arrow->layer()->presentationLayer()->frame().origin.x, 253.5, 0.01) << "one cycle, not two";
  runFor(2.5);
  EXPECT_EQ(arrow->frame().origin.x, 246);

  std::weak_ptr<V2ButtonWithArrow> weak = button;
  button.reset();
  runFor(10);
  // The repeating animation does not keep the button alive: after release and 10 s of clock, the
  // weak pointer has expired.
  EXPECT_TRUE(weak.expired());
}

TEST_F(BaseViewsTest, LargeTitleFallsBackToTheHeavySystemFont) {
  // With no custom font registered, the palette falls back to the 34 pt heavy system font.
  // Registering the name switches it, and unregistering brings back the fallback.
  EXPECT_EQ(tesvane::FontPalette::largeTitle(), uikit::Font::systemFontOfSize(34, uikit::FontWeight::heavy));
  uikit::Font::registerFontName("NewYorkLarge-Black");
  EXPECT_EQ(tesvane::FontPalette::largeTitle().fontName(), "NewYorkLarge-Black");
  EXPECT_EQ(tesvane::FontPalette::mediumBody(), uikit::Font::systemFontOfSize(15, uikit::FontWeight::medium));
  uikit::Font::unregisterFontName("NewYorkLarge-Black");
  EXPECT_EQ(tesvane::FontPalette::largeTitle(), uikit::Font::systemFontOfSize(34, uikit::FontWeight::heavy));
}

}  // namespace
}  // namespace viewkit_test
