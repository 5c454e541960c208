/*
 * Builds the first-run tutorial. It registers a container with a horizontally paging collection,
 * page dots and a skip button, and five page layouts taken from a table, each as its own interface
 * file. Page views are placed in proportion to the owner's bounds, or the main screen's when the
 * owner has no width. When the owner is a TutorialView or TutorialViewCell, the builder hands it
 * the views and routes the buttons to its press handlers; any other owner gets the views unwired.
 */
#include "resources/TutorialInterfaceFiles.h"

#include <mutex>

#include "catalogue/FoundationExtensions.h"
#include "firstrun/TutorialView.h"
#include "firstrun/TutorialViewCell.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/CollectionViewFlowLayout.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/PageControl.h"
#include "platform/uikit/Screen.h"
#include "viewkit/AutoFontSizeLabel.h"
#include "viewkit/AutoLocalizedCustomButton.h"

namespace tesvane {

namespace {

using uikit::Autoresizing::flexibleBottomMargin;
using uikit::Autoresizing::flexibleHeight;
using uikit::Autoresizing::flexibleLeftMargin;
using uikit::Autoresizing::flexibleTopMargin;
using uikit::Autoresizing::flexibleWidth;

// What one page says before the remote configuration has its say, as keys of the strings tables.
struct PageDesign {
  // The name the page is registered under, also used as its root's accessibility identifier.
  const char* nib;
  const char* title;
  const char* subtitle;
  const char* button;
  const char* notNow;  // none: the page has no second button
  // Adds a container for video over the top image; only the second page sets it.
  bool video;
};

// Static storage, so the registered builders can keep references into this table for the whole
// run.
constexpr PageDesign kPages[] = {
    {"TutorialViewCell1", "Welcome to Tesvane", "New wallpapers for your phone every day.", "Next", nullptr,
     false},
    {"TutorialViewCell2", "Set a wallpaper in seconds",
     "Save a wallpaper, then choose it in Settings, Wallpaper.", "Next", nullptr, true},
    {"TutorialViewCell3", "Don't miss new wallpapers",
     "Allow notifications and we will tell you when new ones arrive.", "Allow", "Not now", false},
    {"TutorialViewCell4", "Wallpapers near you", "Allow location to see what is popular nearby.", "Allow",
     "Not now", false},
    {"TutorialViewCell5", "You are all set", "Enjoy your new wallpapers.", "Start", nullptr, false},
};

uikit::Rect screenBounds(const std::shared_ptr<uikit::Object>& owner) {
  // A zero-width owner counts as having no size, so the page is built to the main screen instead.
  if (auto view = std::dynamic_pointer_cast<uikit::View>(owner); view && view->bounds().size.width > 0) {
    return view->bounds();
  }
  return uikit::Screen::mainScreen().bounds();
}

std::shared_ptr<AutoFontSizeLabel> makeLabel(const char* text, double size, const uikit::Rect& frame,
                                             const char* id) {
  auto label = std::make_shared<AutoFontSizeLabel>(frame);
  label->setText(localized(text));
  label->setFont(uikit::Font::systemFontOfSize(size, uikit::FontWeight::semibold));
  label->setTextAlignment(uikit::TextAlignment::center);
  // Zero lines lets the text wrap onto as many lines as it needs.
  label->setNumberOfLines(0);
  label->setAutoresizingMask(flexibleWidth | flexibleTopMargin);
  label->setAccessibilityIdentifier(id);
  return label;
}

std::shared_ptr<uikit::Button> makeButton(const char* title, const uikit::Rect& frame, const char* id) {
  auto button = std::make_shared<uikit::Button>(frame);
  button->setTitle(localized(title), uikit::ControlState::normal);
  button->setAutoresizingMask(flexibleWidth | flexibleTopMargin);
  button->setAccessibilityIdentifier(id);
  return button;
}

uikit::Nib::Objects buildPage(const PageDesign& design, const std::shared_ptr<uikit::Object>& owner) {
  const uikit::Rect bounds = screenBounds(owner);
  const double w = bounds.size.width;
  const double h = bounds.size.height;
  auto root = std::make_shared<uikit::View>(bounds);
  root->setAccessibilityIdentifier(design.nib);
  root->setBackgroundColor(uikit::Color::whiteColor());

  // The image covers the top 55%. On an 800-high page it ends at 440, the title starts at 464, the
  // subtitle at 508, the main button spans 650 to 704 and the second button 714 to 758.
  auto image = std::make_shared<uikit::ImageView>(uikit::Rect(0, 0, w, h * 0.55));
  image->setAutoresizingMask(flexibleWidth | flexibleBottomMargin);
  root->addSubview(image);
  std::shared_ptr<uikit::View> video;
  if (design.video) {
    // Inset 20 from the sides and 40 from the top, ending at half the height (400 of 800), so it
    // lies inside the image.
    video = std::make_shared<uikit::View>(uikit::Rect(20, 40, w - 40, h * 0.5 - 40));
    video->setAutoresizingMask(flexibleWidth | flexibleBottomMargin);
    video->setAccessibilityIdentifier("tutorialVideo");
    root->addSubview(video);
  }
  auto title = makeLabel(design.title, 28, uikit::Rect(20, h * 0.58, w - 40, 36), "tutorialTitle");
  auto subtitle =
      makeLabel(design.subtitle, 17, uikit::Rect(20, h * 0.58 + 44, w - 40, 60), "tutorialSubtitle");
  root->addSubview(title);
  root->addSubview(subtitle);
  auto next = makeButton(design.button, uikit::Rect(30, h - 150, w - 60, 54), "tutorialNext");
  next->setBackgroundColor(uikit::Color(32 / 255.0, 151 / 255.0, 217 / 255.0, 1));
  root->addSubview(next);
  std::shared_ptr<uikit::Button> notNow;
  if (design.notNow) {
    notNow = makeButton(design.notNow, uikit::Rect(30, h - 86, w - 60, 44), "tutorialNotNow");
    root->addSubview(notNow);
  }

  if (auto cell = std::dynamic_pointer_cast<TutorialViewCell>(owner)) {
    cell->setImageView(image);
    // Pages without video pass a null pointer here.
    cell->setVideoView(video);
    cell->setTitle(title);
    cell->setSubtitle(subtitle);
    cell->setBlueButton(next);
    next->addTarget(cell, &TutorialViewCell::nextButtonPress, uikit::ControlEvents::touchUpInside);
    // Pages without a second button leave the cell's not-now outlet unset and give no target for
    // it.
    if (notNow) {
      cell->setNotNowButton(notNow);
      notNow->addTarget(cell, &TutorialViewCell::notNowButtonPress, uikit::ControlEvents::touchUpInside);
    }
  }
  return {root};
}

uikit::Nib::Objects buildTutorial(const std::shared_ptr<uikit::Object>& owner) {
  const uikit::Rect bounds = screenBounds(owner);
  const double w = bounds.size.width;
  const double h = bounds.size.height;
  auto root = std::make_shared<uikit::View>(bounds);
  root->setAccessibilityIdentifier("tutorial");

  // Pages side by side with no spacing, so page p starts at p screen widths.
  auto layout = std::make_shared<uikit::CollectionViewFlowLayout>();
  layout->setScrollDirection(uikit::CollectionViewScrollDirection::horizontal);
  layout->setMinimumLineSpacing(0);
  layout->setMinimumInteritemSpacing(0);
  auto pages = std::make_shared<uikit::CollectionView>(bounds, layout);
  // Each swipe settles on a whole multiple of the collection's width.
  pages->setPagingEnabled(true);
  pages->setAutoresizingMask(flexibleWidth | flexibleHeight);
  pages->setAccessibilityIdentifier("tutorialPages");
  root->addSubview(pages);

  auto dots = std::make_shared<uikit::PageControl>(uikit::Rect(0, h - 36, w, 20));
  dots->setAutoresizingMask(flexibleWidth | flexibleTopMargin);
  dots->setAccessibilityIdentifier("tutorialPageControl");
  // The dots only show the position; they take no taps.
  dots->setUserInteractionEnabled(false);
  root->addSubview(dots);

  // 16 from the right edge: on a width of 375 it spans 279 to 359. Flexible left and bottom
  // margins keep it at the top right as the size changes.
  auto skip = std::make_shared<AutoLocalizedCustomButton>(uikit::Rect(w - 96, 44, 80, 32));
  skip->setTitle(localized("Skip"), uikit::ControlState::normal);
  skip->setAutoresizingMask(flexibleLeftMargin | flexibleBottomMargin);
  skip->setAccessibilityIdentifier("tutorialSkip");
  root->addSubview(skip);

  if (auto tutorial = std::dynamic_pointer_cast<TutorialView>(owner)) {
    tutorial->setCollectionView(pages);
    tutorial->setPageControl(dots);
    tutorial->setSkipButton(skip);
    skip->addTarget(tutorial, &TutorialView::skipPress, uikit::ControlEvents::touchUpInside);
  }
  return {root};
}

}  // namespace

void registerTutorialInterfaceFiles() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The container is registered first, then one builder per table row.
    uikit::Nib::registerBuilder("TutorialView", buildTutorial);
    for (const auto& design : kPages) {
      uikit::Nib::registerBuilder(design.nib, [&design](const std::shared_ptr<uikit::Object>& owner) {
        return buildPage(design, owner);
      });
    }
  });
}

}  // namespace tesvane
