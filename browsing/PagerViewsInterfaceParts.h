#pragma once
#include <memory>

#include "browsing/CounterViewLittle.h"
#include "browsing/SocialPanelView.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/LayoutConstraint.h"

namespace tesvane {

// Pieces of the pager's interface file. Each builder makes the views and their inner constraints but wakes
// nothing: the interface file that places them wakes them with everything else it loads.

// The position counter with its tagged subviews, compact (slider group transparent), and the floating
// label's leading constraint (floating label to slider, installed on the counter) for the pager's outlet.
struct CounterViewLittleParts {
  std::shared_ptr<CounterViewLittle> counter;
  std::shared_ptr<uikit::LayoutConstraint> floatingLabelLeading;
};
CounterViewLittleParts buildCounterViewLittle();

// The social panel: a row of buttons that slides in from the leading edge; its first 50 points stay off
// screen while it is open.
constexpr double kSocialPanelWidth = 250;
constexpr double kSocialPanelHeight = 52;
// The social panel with its buttons (the rate button carries tag 1001); the owner connects the actions.
struct SocialPanelParts {
  std::shared_ptr<SocialPanelView> panel;
  std::shared_ptr<uikit::Button> shareButton;
  std::shared_ptr<uikit::Button> facebookButton;
  std::shared_ptr<uikit::Button> twitterButton;
  std::shared_ptr<uikit::Button> instagramButton;
  std::shared_ptr<uikit::Button> rateButton;
};
SocialPanelParts buildSocialPanelView();

}  // namespace tesvane
