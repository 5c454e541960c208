/*
 * Builds and drives the page-position counter and the social panel. buildCounterInterface creates
 * both views in code, lays them out, wires the panel's buttons and stores the constraints in
 * properties and interfaceObjects_. connectCounterAndPanel reads those stored constraints back, so
 * it has to run after the build. updateCounter writes the position and count into the slider and
 * labels on each page change. Unless auto-hide is on or hiding is requested, it also shows the
 * counter and starts the delayed fade in hideCounterViewLittle. The counter's delegate callbacks
 * scroll the list from the slider and restart the fade.
 */
#include <string>

#include "browsing/CounterViewLittle.h"
#include "browsing/PagerViewsInterfaceParts.h"
#include "browsing/PreviewModeScreen.h"
#include "browsing/SocialPanelView.h"
#include "browsing/WallpaperPagerViewController.h"
#include "catalogue/DeviceGlobals.h"
#include "catalogue/FoundationExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchWorkItem.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

namespace {

// When this defaults flag is true, the counter is kept at alpha 0 and never shown.
constexpr const char* kAutoHideTheCounter = "kAutoHideTheCounter";
// Localisation key whose text holds the two "%@" slots filled by countText.
constexpr const char* kCountLabelKey = "%@ countLabel %@";
// Seconds the counter stays visible before fading; kCounterFade is the fade length and kAfterJump
// the wait before refreshing after a slider jump.
constexpr double kCounterShowsFor = 2.0;
constexpr double kCounterFade = 0.2;
constexpr double kAfterJump = 0.1;
// Share of the screen width the compact counter takes; the counter adds its own constant when it widens.
constexpr double kCounterPhoneWidthShare = 0.25;
// iPad share of the screen width for the compact counter.
constexpr double kCounterPadWidthShare = 0.2;
// Where the social panel rides: above the menu button, over the bottom banner area.
constexpr double kSocialPanelAboveBanner = 170;

// The localised "q of n": each "%@" of the table's text takes the next value; a text with fewer is left
// short.
std::string countText(long position, long count) {
  // Example: for a text "%@ of %@" with 3 and 40, the loop yields "3 of 40".
  std::string text = localized(kCountLabelKey);
  std::size_t from = 0;
  for (const auto& value : {std::to_string(position), std::to_string(count)}) {
    const auto at = text.find("%@", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    // The search resumes after the inserted value, so the second number goes into the next slot.
    from = at + value.size();
  }
  return text;
}

}  // namespace

// ---- Interface pieces

void WallpaperPagerViewController::buildCounterInterface(const std::shared_ptr<uikit::View>& root) {
  using uikit::LayoutAttribute;
  using uikit::LayoutConstraint;
  using uikit::LayoutRelation;
  // Everything is collected first and activated in a single activateConstraints call.
  std::vector<std::shared_ptr<LayoutConstraint>> placement;

  auto counterParts = buildCounterViewLittle();
  auto counter = counterParts.counter;
  root->addSubview(counter);
  // Both width constraints are built, but only the one matching the device is activated; both are
  // stored so connectCounterAndPanel can hand the active one to the counter.
  auto phoneWidth =
      LayoutConstraint::constraintWithItem(counter, LayoutAttribute::width, LayoutRelation::equal, root,
                                           LayoutAttribute::width, kCounterPhoneWidthShare, 0);
  auto padWidth =
      LayoutConstraint::constraintWithItem(counter, LayoutAttribute::width, LayoutRelation::equal, root,
                                           LayoutAttribute::width, kCounterPadWidthShare, 0);
  placement.push_back(isIPad() ? padWidth : phoneWidth);
  placement.push_back(counter->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor()));
  // The counter sits 50 points below the top on notched screens and 26 on others.
  placement.push_back(
      counter->topAnchor().constraintEqualToAnchor(root->topAnchor(), hasNotchScreen() ? 50 : 26));

  auto panelParts = buildSocialPanelView();
  auto panel = panelParts.panel;
  root->addSubview(panel);
  // The panel starts at the closed offset; this constraint is stored so the panel can slide by
  // changing it.
  auto slide =
      panel->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), SocialPanelView::kClosedConstant);
  placement.push_back(slide);
  placement.push_back(panel->widthAnchor().constraintEqualToConstant(kSocialPanelWidth));
  placement.push_back(panel->heightAnchor().constraintEqualToConstant(kSocialPanelHeight));
  auto banner = bannerView();
  // Without a banner view, the panel is placed against the root's bottom with the same gap.
  placement.push_back(
      banner ? banner->topAnchor().constraintEqualToAnchor(panel->bottomAnchor(), kSocialPanelAboveBanner)
             : root->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor(), kSocialPanelAboveBanner));
  LayoutConstraint::activateConstraints(placement);

  // Each panel button sends touch-up-inside to its pager handler.
  auto self = this->self<WallpaperPagerViewController>();
  panelParts.shareButton->addTarget(self, &WallpaperPagerViewController::sharePressed,
                                    uikit::ControlEvents::touchUpInside);
  panelParts.facebookButton->addTarget(self, &WallpaperPagerViewController::fbPressed,
                                       uikit::ControlEvents::touchUpInside);
  panelParts.twitterButton->addTarget(self, &WallpaperPagerViewController::twitterPressed,
                                      uikit::ControlEvents::touchUpInside);
  panelParts.instagramButton->addTarget(self, &WallpaperPagerViewController::instagramPressed,
                                        uikit::ControlEvents::touchUpInside);
  panelParts.rateButton->addTarget(self, &WallpaperPagerViewController::rateItPressed,
                                   uikit::ControlEvents::touchUpInside);

  // What loading the interface file does: the pieces wake up once everything is connected.
  counter->awakeFromNib();
  // awakeFromNib runs only after constraints are active and targets are set.
  panel->awakeFromNib();

  setCounterViewLittle(counter);
  setCounterViewLittleWidthConstraintIphone(phoneWidth);
  setCounterViewWidthConstraint(padWidth);
  setCounterViewFloatingLabelLeadingConstraint(counterParts.floatingLabelLeading);
  setSocialPanelView(panel);
  setSocialPanelConstraint(slide);
  // interfaceObjects_ keeps these objects alive; the active width constraint ends up in it twice.
  for (const auto& c : placement) interfaceObjects_.push_back(c);
  interfaceObjects_.push_back(phoneWidth);
  interfaceObjects_.push_back(padWidth);
  interfaceObjects_.push_back(counterParts.floatingLabelLeading);
  // The preview screen is created at the main screen's bounds.
  setPreviewView(std::make_shared<PreviewModeScreen>(uikit::Screen::mainScreen().bounds()));
}

void WallpaperPagerViewController::connectCounterAndPanel() {
  // The panel needs its sliding constraint before it can open or close itself.
  if (auto panel = socialPanelView()) panel->setSocialPanelConstraint(socialPanelConstraint());
  auto counter = counterViewLittle();
  if (!counter) return;
  counter->setDelegate(weakSelf<WallpaperPagerViewController>());
  // Uses the same isIPad choice as the build, so the counter resizes the constraint that is
  // actually active.
  counter->setWidthConstraint(isIPad() ? counterViewWidthConstraint()
                                       : counterViewLittleWidthConstraintIphone());
  counter->setCounterViewFloatingLabelLeadingConstraint(counterViewFloatingLabelLeadingConstraint());
}

std::shared_ptr<uikit::View> WallpaperPagerViewController::counterView() const { return counterViewLittle(); }

std::shared_ptr<uikit::View> WallpaperPagerViewController::previewModeView() const { return previewView(); }

void WallpaperPagerViewController::nudgeOpenSocialPanel() {
  auto panel = socialPanelView();
  // Only an open panel is animated.
  if (panel && panel->isOpen()) panel->runAnimation();
}

// ---- Position counter handlers

bool WallpaperPagerViewController::isCanShowCounter() {
  // A side effect even on the false path: with auto-hide on, any visible counter is zeroed.
  if (!foundation::UserDefaults::standard().boolForKey(kAutoHideTheCounter)) return true;
  if (auto counter = counterViewLittle()) counter->setAlpha(0.0);
  return false;
}

void WallpaperPagerViewController::updateCounter(bool hide) {
  auto counter = counterViewLittle();
  auto list = collectionView();
  const std::optional<long> row = list ? list->firstVisibleRow() : std::nullopt;
  // The list on screen: a pager opened from the grid keeps the grid's list while the catalogue's moves on.
  const auto& shown = list ? list->array() : nullptr;
  const long count = shown ? static_cast<long>(shown->size()) : 0;
  if (counter && row.has_value() && count > 0) {
    // The list repeats: every cycle counts from 1 again.
    const long next = row.value_or(0) + 1;
    // Example with 40 pages: row 39 gives next 40, and 40 % 40 == 0, so it shows 40; row 40 gives
    // 41 % 40 = 1.
    const long position = next % count == 0 ? count : next % count;
    if (auto slider = counter->slider()) {
      slider->setMaximumValue(static_cast<double>(count));
      slider->setValue(static_cast<double>(position));
    }
    if (auto end = counter->labelEnd()) end->setText(std::to_string(count));
    if (auto label = counter->label()) label->setText(countText(position, count));
  }
  // isCanShowCounter is called first, so auto-hide zeroes the counter even when hide is true.
  if (!isCanShowCounter() || hide) return;
  if (leftMenuOpen()) return;
  if (!counter) return;
  // A running fade is removed so it cannot overwrite the alpha set next.
  counter->layer()->removeAllAnimations();
  counter->setAlpha(1.0);
  hideCounterViewLittle();
}

void WallpaperPagerViewController::hideCounterViewLittle() {
  // Cancelling the pending fade makes each show restart the full two-second window.
  if (task_) task_->cancel();
  task_.reset();
  auto counter = counterViewLittle();
  // An expanded counter stays on screen; no fade is scheduled for it.
  if (counter && counter->isBig()) return;
  // Held weakly: a pager that went away in the meantime fades nothing (and is not kept for it).
  auto weak = weakSelf<WallpaperPagerViewController>();
  task_ = foundation::DispatchWorkItem::make([weak] {
    uikit::View::animateWithDuration(kCounterFade, [weak] {
      auto self = weak.lock();
      if (!self) return;
      if (auto c = self->counterViewLittle()) c->setAlpha(0.0);
    });
  });
  // The work item is kept in task_ so the next show can cancel it.
  foundation::DispatchQueue::main().asyncAfter(kCounterShowsFor, task_);
}

void WallpaperPagerViewController::counterViewSliderValueChange(long value) {
  auto list = collectionView();
  // Slider values are 1-based: value 1 scrolls to row 0, and values below 1 are ignored.
  if (!list || value < 1) return;
  list->scrollToItemAtIndexPath(uikit::IndexPath::forRow(value - 1, 0),
                                uikit::CollectionViewScrollPosition::left, false);
  auto weak = weakSelf<WallpaperPagerViewController>();
  // The counter is refreshed 0.1 s later from the row the list then reports; the pager is held
  // weakly.
  foundation::DispatchQueue::main().asyncAfter(kAfterJump, [weak] {
    if (auto self = weak.lock()) self->updateCounter(false);
  });
}

void WallpaperPagerViewController::counterViewLittleStartTouch() {
  if (auto preview = previewView()) preview->hide();
}

// A touch on the counter restarts its fade timer.
void WallpaperPagerViewController::counterViewLittleTouch() { hideCounterViewLittle(); }

void WallpaperPagerViewController::touchCounterViewLittle() {}

}  // namespace tesvane
