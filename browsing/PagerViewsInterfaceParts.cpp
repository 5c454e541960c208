/*
 * Builds in code the views for two pieces of the pager's interface file: the position counter with
 * its slider group, and the social panel's row of buttons. Each builder creates its views and adds
 * every subview before making any constraint between them. It then hands the constraints to
 * install, which attaches each one to its first item. The returned structs carry the views, plus
 * the one constraint whose constant the counter's owner moves later.
 */
#include "browsing/PagerViewsInterfaceParts.h"

#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"

namespace tesvane {

namespace {

using uikit::LayoutAttribute;
using uikit::LayoutConstraint;
using uikit::LayoutRelation;

// Relates two views by equality with multiplier 1 and an offset only; a negative constant on
// trailing or bottom keeps the first view inside the second, as the -4 and -8 insets below do.
std::shared_ptr<LayoutConstraint> pin(const std::shared_ptr<uikit::View>& view, LayoutAttribute attribute,
                                      const std::shared_ptr<uikit::View>& other,
                                      LayoutAttribute otherAttribute, double constant) {
  return LayoutConstraint::constraintWithItem(view, attribute, LayoutRelation::equal, other, otherAttribute,
                                              1, constant);
}

// The tag lets the counter find the label again without an outlet; alpha 1 is for the compact
// label shown now, and 0 is for the slider group, which stays transparent while the counter is
// compact.
std::shared_ptr<uikit::Label> smallLabel(long tag, double alpha) {
  auto label = std::make_shared<uikit::Label>();
  label->setTag(tag);
  label->setFont(uikit::Font::systemFontOfSize(13));
  label->setTextAlignment(uikit::TextAlignment::center);
  label->setAlpha(alpha);
  // The autoresizing mask is turned off so only the constraints below place the view.
  label->setTranslatesAutoresizingMaskIntoConstraints(false);
  return label;
}

std::shared_ptr<uikit::Button> panelButton(const std::string& id, const std::string& title) {
  auto button = std::make_shared<uikit::Button>();
  button->setAccessibilityIdentifier(id);
  // The title is looked up in the main bundle's strings before it is set for the normal state.
  button->setTitle(foundation::Bundle::main().localizedString(title, title), uikit::ControlState::normal);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  return button;
}

// The layout pass reads a view's constraints from the view they position, so each goes to its first item.
void install(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
  // A constraint with no first item is skipped rather than installed anywhere.
  for (const auto& c : constraints) {
    if (auto view = c->firstItem()) view->addConstraint(c);
  }
}

}  // namespace

CounterViewLittleParts buildCounterViewLittle() {
  CounterViewLittleParts parts;
  // Starts at 104 by 29 points; the aspect constraint at the end of the list then ties its height
  // to its width.
  auto counter = std::make_shared<CounterViewLittle>(uikit::Rect(0, 0, 104, 29));
  counter->setAccessibilityIdentifier("counterViewLittle");
  counter->layer()->setCornerRadius(5);
  counter->setTranslatesAutoresizingMaskIntoConstraints(false);
  parts.counter = counter;

  auto label = smallLabel(CounterViewLittle::kLabelTag, 1);
  auto labelStart = smallLabel(CounterViewLittle::kLabelStartTag, 0);
  // Only the start label gets fixed text; the compact, end and floating labels are left for the
  // counter to fill.
  labelStart->setText("1");
  auto labelEnd = smallLabel(CounterViewLittle::kLabelEndTag, 0);
  auto labelFloating = smallLabel(CounterViewLittle::kLabelFloatingTag, 0);
  labelFloating->setFont(uikit::Font::systemFontOfSize(11));
  auto slider = std::make_shared<uikit::Slider>();
  slider->setTag(CounterViewLittle::kSliderTag);
  slider->setAccessibilityIdentifier("counterSlider");
  slider->setAlpha(0);
  slider->setTranslatesAutoresizingMaskIntoConstraints(false);
  auto ok = std::make_shared<uikit::Button>();
  ok->setTag(CounterViewLittle::kOkButtonTag);
  ok->setAccessibilityIdentifier("counterOK");
  ok->setTitle(foundation::Bundle::main().localizedString("OK"), uikit::ControlState::normal);
  ok->setAlpha(0);
  ok->setTranslatesAutoresizingMaskIntoConstraints(false);
  // Later subviews are drawn on top, so the floating label, added last, stays above the slider and
  // the OK button.
  for (const std::shared_ptr<uikit::View>& v :
       std::vector<std::shared_ptr<uikit::View>>{label, labelStart, slider, labelEnd, ok, labelFloating}) {
    counter->addSubview(v);
  }

  // Kept in parts before it goes into the list below, so the pager can move its constant as the
  // thumb moves; install puts it on the floating label, which is its first item.
  parts.floatingLabelLeading =
      pin(labelFloating, LayoutAttribute::leading, slider, LayoutAttribute::leading, 0);
  install({
      // The compact label fills the panel.
      pin(label, LayoutAttribute::leading, counter, LayoutAttribute::leading, 4),
      pin(label, LayoutAttribute::trailing, counter, LayoutAttribute::trailing, -4),
      pin(label, LayoutAttribute::top, counter, LayoutAttribute::top, 0),
      pin(label, LayoutAttribute::bottom, counter, LayoutAttribute::bottom, 0),
      // Start label, slider, end label and OK in one row along the bottom half.
      pin(labelStart, LayoutAttribute::leading, counter, LayoutAttribute::leading, 8),
      pin(labelStart, LayoutAttribute::centerY, slider, LayoutAttribute::centerY, 0),
      pin(slider, LayoutAttribute::leading, labelStart, LayoutAttribute::trailing, 6),
      pin(slider, LayoutAttribute::trailing, labelEnd, LayoutAttribute::leading, -6),
      pin(slider, LayoutAttribute::bottom, counter, LayoutAttribute::bottom, -4),
      LayoutConstraint::constraintWithItem(slider, LayoutAttribute::height, LayoutRelation::equal, nullptr,
                                           LayoutAttribute::notAnAttribute, 1, 20),
      pin(labelEnd, LayoutAttribute::centerY, slider, LayoutAttribute::centerY, 0),
      pin(labelEnd, LayoutAttribute::trailing, ok, LayoutAttribute::leading, -6),
      pin(ok, LayoutAttribute::trailing, counter, LayoutAttribute::trailing, -8),
      pin(ok, LayoutAttribute::centerY, slider, LayoutAttribute::centerY, 0),
      // The floating label rides above the thumb; its leading constant follows the thumb.
      parts.floatingLabelLeading,
      pin(labelFloating, LayoutAttribute::bottom, slider, LayoutAttribute::top, 0),
      // The panel's shape; replaced on every expand and collapse.
      LayoutConstraint::constraintWithItem(counter, LayoutAttribute::height, LayoutRelation::equal, counter,
                                           LayoutAttribute::width, CounterViewLittle::kClosedAspect, 0),
  });
  return parts;
}

SocialPanelParts buildSocialPanelView() {
  SocialPanelParts parts;
  // The frame starts at kSocialPanelWidth by kSocialPanelHeight, but the buttons' width
  // constraints follow whatever width the panel ends up with.
  auto panel = std::make_shared<SocialPanelView>(uikit::Rect(0, 0, kSocialPanelWidth, kSocialPanelHeight));
  panel->setAccessibilityIdentifier("socialPanel");
  panel->setTranslatesAutoresizingMaskIntoConstraints(false);
  parts.panel = panel;
  parts.shareButton = panelButton("shareButton", "Share");
  parts.facebookButton = panelButton("facebookButton", "Facebook");
  parts.twitterButton = panelButton("twitterButton", "Twitter");
  parts.instagramButton = panelButton("instagramButton", "Instagram");
  parts.rateButton = panelButton("rateButton", "Rate");
  parts.rateButton->setTag(SocialPanelView::kRateButtonTag);

  // One row of equal buttons after the strip that stays off screen while the panel is open.
  const std::vector<std::shared_ptr<uikit::Button>> row{
      parts.shareButton, parts.facebookButton, parts.twitterButton, parts.instagramButton, parts.rateButton};
  // Each button takes an equal share of the panel width: 1/5 = 0.2 for the five buttons here.
  const double share = 1.0 / static_cast<double>(row.size());
  // The first button starts this far before the panel's leading edge, and each width gets its
  // share of the strip back, so the row covers the strip plus the whole panel. With an open
  // constant of 50 and a width of 250, each button is 0.2 × 250 + 10 = 60 wide, and the five span
  // from -50 to 250.
  const double hiddenStrip = -SocialPanelView::kOpenConstant;
  std::shared_ptr<uikit::View> before;
  for (const auto& button : row) {
    // Added before install so both items of each constraint already share the panel as an
    // ancestor.
    panel->addSubview(button);
    install({
        pin(button, LayoutAttribute::top, panel, LayoutAttribute::top, 0),
        pin(button, LayoutAttribute::bottom, panel, LayoutAttribute::bottom, 0),
        before ? pin(button, LayoutAttribute::leading, before, LayoutAttribute::trailing, 0)
               : pin(button, LayoutAttribute::leading, panel, LayoutAttribute::leading, hiddenStrip),
        LayoutConstraint::constraintWithItem(button, LayoutAttribute::width, LayoutRelation::equal, panel,
                                             LayoutAttribute::width, share, -hiddenStrip * share),
    });
    // The next button's leading edge chains to this one's trailing edge, so the row has no gaps.
    before = button;
  }
  return parts;
}

}  // namespace tesvane
