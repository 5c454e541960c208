/*
 * Checks how a page control draws its dots after waking from a nib: how it tints them, which dot
 * carries the filled disc and which carry a ring, and how this follows changes to the current page
 * and the page count. Each test builds its control through awoken(). The dots() helper reduces the
 * control's subviews to a disc count and a ring flag per dot, so a test can check a whole row of
 * dots at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "browsing/PageControl.h"
#include "viewkit/ColorExtensions.h"

namespace {

using tesvane::PageControl;

// The discs each dot carries (its subviews), and whether it wears the ring.
struct Dot {
  std::size_t discs;
  bool ring;
};

// A dot counts as ringed only when its layer border is exactly one point wide and has the active
// dot colour; any other width or colour reads as no ring.
std::vector<Dot> dots(const PageControl& control) {
  std::vector<Dot> out;
  for (const auto& dot : control.subviews()) {
    out.push_back({dot->subviews().size(), dot->layer()->borderWidth() == 1 &&
                                               dot->layer()->borderColor() == tesvane::pageDotActive()});
  }
  return out;
}

std::shared_ptr<PageControl> awoken() {
  // Every test goes through awakeFromNib before setting a page count, because the tints checked
  // below are the ones in place after waking.
  auto control = std::make_shared<PageControl>(uikit::Rect(0, 0, 120, 37));
  control->awakeFromNib();
  return control;
}

TEST(PageControl, AwakeTintsTheOtherPagesAndHidesTheCurrentDotsOwnFill) {
  auto control = awoken();
  EXPECT_EQ(control->pageIndicatorTintColor(), tesvane::pageDotInactive());
  EXPECT_EQ(control->currentPageIndicatorTintColor(), uikit::Color::clearColor());
  EXPECT_FALSE(control->clipsToBounds());
}

TEST(PageControl, FourPagesPutTheDiscOnTheFirstDotAndRingsOnTheOthers) {
  auto control = awoken();
  control->setNumberOfPages(4);
  auto seen = dots(*control);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].discs, 1u);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(seen[i].discs, 0u) << i;
    EXPECT_TRUE(seen[i].ring) << i;
    EXPECT_EQ(control->subviews()[i]->backgroundColor(), tesvane::pageDotInactive()) << i;
  }
  const auto& first = control->subviews()[0];
  const auto& disc = first->subviews()[0];
  // The 14-point disc is centred at (4, 4) inside its dot, so its origin is 4 - 7 = -3 on both
  // axes and it overhangs the dot. The dot keeps clipping off so the overhang stays visible.
  EXPECT_EQ(disc->frame(), uikit::Rect(-3, -3, 14, 14));
  EXPECT_EQ(disc->center(), (uikit::Point{4, 4}));
  EXPECT_EQ(disc->backgroundColor(), tesvane::pageDotActive());
  EXPECT_EQ(disc->layer()->cornerRadius(), 7);
  EXPECT_TRUE(disc->clipsToBounds());
  EXPECT_FALSE(first->clipsToBounds());
}

// However the current page moves, by code or by a tap, exactly one dot carries exactly one disc.
TEST(PageControl, ExactlyOneDiscFollowsTheCurrentPage) {
  auto control = awoken();
  control->setNumberOfPages(4);
  // Setting page 2 twice checks that repeating a page still leaves a single disc, and page 9 lies
  // beyond the four pages. The loop checks only against whatever currentPage reports, and the
  // final value, 1, must stick.
  for (long page : {2L, 2L, 0L, 3L, 9L, 1L}) {
    control->setCurrentPage(page);
    auto seen = dots(*control);
    for (std::size_t i = 0; i < seen.size(); ++i) {
      const bool current = static_cast<long>(i) == control->currentPage();
      EXPECT_EQ(seen[i].discs, current ? 1u : 0u) << "page " << page << " dot " << i;
      if (!current) {
        EXPECT_TRUE(seen[i].ring) << "page " << page << " dot " << i;
      }
    }
  }
  EXPECT_EQ(control->currentPage(), 1);
}

TEST(PageControl, FewerPagesKeepOneDiscAndNoPagesDrawNothing) {
  auto control = awoken();
  control->setNumberOfPages(4);
  control->setCurrentPage(3);
  // Dropping to two pages while on page 3 leaves the current page out of range, and the disc is
  // expected on the last remaining dot, index 1.
  control->setNumberOfPages(2);
  auto seen = dots(*control);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].discs + seen[1].discs, 1u);
  EXPECT_EQ(seen[1].discs, 1u);

  control->setNumberOfPages(0);
  EXPECT_TRUE(control->subviews().empty());
  // With zero pages, an explicit redraw must not bring any dots back.
  control->updateDots();
  EXPECT_TRUE(control->subviews().empty());
}

}  // namespace
