/*
 * Sets up the side menu's tab controller. It themes each tab item from kTabs for the light or dark
 * look, opens on the Categories page, and switches pages on a tab tap or a swipe. The dark-theme
 * flag is read once in viewDidLoad and later chooses the blur style. A tap cross-dissolves the old
 * page's view into the new one and selects the new index when the animation ends. On iPad, the bar
 * is pinned to the bottom on each layout pass.
 */
#include "menu/TabBarController.h"

#include <algorithm>

#include "catalogue/DataParseSingleton.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/foundation/Bundle.h"
#include "platform/uikit/GraphicsImageRenderer.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/SwipeGestureRecognizer.h"
#include "platform/uikit/VisualEffectView.h"

namespace tesvane {

namespace {

struct TabDesign {
  const char* title;
  const char* image;
  const char* selectedImage;
  const char* darkImage;
  const char* darkSelectedImage;
};

constexpr TabDesign kTabs[] = {
    {"Settings", "Settings.png", "Settings_b.png", "Kalto_Settings.png", "Kalto_Settings_b.png"},
    {"Info", "Info.png", "Info_b.png", "Kalto_Info.png", "Kalto_Info_b.png"},
    {"Categories", "Categories.png", "Categories_b.png", "Kalto_Categories.png", "Kalto_Categories_b.png"},
};

constexpr double kIconSide = 25;
constexpr double kPageTransitionSeconds = 0.3;
// The tab bar's height on iPad: 3000/61 pt.
constexpr double kIPadTabBarHeight = 3000.0 / 61.0;

// Icons are redrawn at 25×25 pt with always-original rendering, so the bar's tint does not recolor
// them. A missing resource gives null.
std::shared_ptr<uikit::Image> tabImage(const char* name) {
  auto image = TabBarController::imageWithImage(uikit::Image::imageNamed(name), {kIconSide, kIconSide});
  return image ? image->imageWithRenderingMode(uikit::ImageRenderingMode::alwaysOriginal) : nullptr;
}

}  // namespace

std::shared_ptr<uikit::Image> TabBarController::imageWithImage(const std::shared_ptr<uikit::Image>& image,
                                                               uikit::Size size) {
  if (!image) return nullptr;
  uikit::GraphicsImageRenderer renderer(size, 0, false);
  auto drawn = renderer.imageWithActions([&](uikit::GraphicsImageRendererContext& context) {
    context.drawImage(image, uikit::Rect(0, 0, size.width, size.height));
  });
  if (!drawn) return nullptr;
  // Keeps the resource name, so what a tab shows can be told apart.
  return uikit::Image::imageWithPixels(drawn->pixelWidth(), drawn->pixelHeight(), drawn->rgba(),
                                       drawn->scale(), image->name());
}

void TabBarController::viewDidLoad() {
  uikit::TabBarController::viewDidLoad();
  setSelectedIndex(kCategoriesIndex);
  setDelegate(std::dynamic_pointer_cast<TabBarController>(shared_from_this()));
  view()->setBackgroundColor(uikit::Color(1, 1, 1, 0.35));
  isDark_ = DataParseSingleton::isDarkTheme();
  setUpItems(isDark_);

  // The swipe handlers capture a weak pointer. The recognizers live on this controller's view, so
  // a strong capture would keep the controller alive through its own view.
  std::weak_ptr<TabBarController> weak = std::dynamic_pointer_cast<TabBarController>(shared_from_this());
  auto left = std::make_shared<uikit::SwipeGestureRecognizer>(weak, [weak](uikit::GestureRecognizer&) {
    if (auto self = weak.lock()) self->tappedLeftButton();
  });
  // A leftward swipe moves to the next page, and a rightward swipe moves back to the previous one.
  left->setDirection(uikit::SwipeDirection::left);
  view()->addGestureRecognizer(left);
  auto right = std::make_shared<uikit::SwipeGestureRecognizer>(weak, [weak](uikit::GestureRecognizer&) {
    if (auto self = weak.lock()) self->tappedRightButton();
  });
  right->setDirection(uikit::SwipeDirection::right);
  view()->addGestureRecognizer(right);
}

void TabBarController::setUpItems(bool dark) {
  auto bar = tabBar();
  if (dark) bar->setTintColor(uikit::Color::blackColor());
  const auto& items = bar->items();
  const auto& bundle = foundation::Bundle::main();
  // Tabs are paired with bar items by position, up to the shorter of the two lists.
  for (std::size_t i = 0; i < std::size(kTabs) && i < items.size(); ++i) {
    const TabDesign& design = kTabs[i];
    const auto& item = items[i];
    if (isIPad()) {
      item->setTitleTextAttributes({uikit::Font::systemFontOfSize(12), std::nullopt},
                                   uikit::ControlState::normal);
    }
    if (dark) {
      // The existing attributes are read first and only the color is changed, so the 12-pt iPad
      // font set above is kept.
      auto normal =
          item->titleTextAttributesForState(uikit::ControlState::normal).value_or(uikit::TextAttributes{});
      normal.foregroundColor = uikit::Color::whiteColor();
      item->setTitleTextAttributes(normal, uikit::ControlState::normal);
      auto selected =
          item->titleTextAttributesForState(uikit::ControlState::selected).value_or(uikit::TextAttributes{});
      selected.foregroundColor = uikit::Color(242 / 255.0, 161 / 255.0, 58 / 255.0, 1);
      item->setTitleTextAttributes(selected, uikit::ControlState::selected);
    }
    item->setSelectedImage(tabImage(dark ? design.darkSelectedImage : design.selectedImage));
    item->setImage(tabImage(dark ? design.darkImage : design.image));
    item->setTitle(bundle.localizedString(design.title, ""));
    // Found by its English title in every language (`tap Settings`).
    item->setAccessibilityIdentifier(design.title);
  }
}

void TabBarController::tappedLeftButton() {
  // Nothing happens past the last page. For example, with three pages, a swipe at index 2 is
  // ignored.
  if (selectedIndex() + 1 < viewControllers().size()) setSelectedIndex(selectedIndex() + 1);
}

void TabBarController::tappedRightButton() {
  if (selectedIndex() > 0) setSelectedIndex(selectedIndex() - 1);
}

bool TabBarController::shouldSelectViewController(uikit::TabBarController&,
                                                  const std::shared_ptr<uikit::ViewController>& target) {
  auto current = selectedViewController();
  // viewIfLoaded avoids loading the current page just to animate it away. The target's view is
  // loaded because it must be shown.
  auto from = current ? current->viewIfLoaded() : nullptr;
  auto to = target->view();
  // Tapping the tab that is already shown does nothing.
  if (from == to) return false;
  const auto& pages = viewControllers();
  const auto index = static_cast<std::size_t>(std::find(pages.begin(), pages.end(), target) - pages.begin());
  std::weak_ptr<TabBarController> weak = std::dynamic_pointer_cast<TabBarController>(shared_from_this());
  // The index is found before the animation starts and is selected again when the animation
  // finishes. The completion goes through a weak pointer in case the controller is gone by then.
  uikit::View::transitionFromView(from, to, kPageTransitionSeconds,
                                  uikit::AnimationOption::transitionCrossDissolve, [weak, index](bool) {
                                    if (auto self = weak.lock()) self->setSelectedIndex(index);
                                  });
  return true;
}

void TabBarController::addBlurLayerWithFrame(uikit::Rect frame) {
  // If a view tagged kBlurViewTag is already present, a page has installed the blur, and later
  // calls keep the first frame.
  if (view()->viewWithTag(kBlurViewTag)) return;
  // On iPad the blur is twice as tall, so 400 pt becomes 800. Clipping the view keeps the extra
  // height from showing outside it.
  if (isIPad()) frame.size.height *= 2;
  auto blur = std::make_shared<uikit::VisualEffectView>(
      uikit::BlurEffect::effectWithStyle(isDark_ ? uikit::BlurEffectStyle::dark
                                                 : uikit::BlurEffectStyle::light),
      frame);
  blur->setTag(kBlurViewTag);
  view()->setClipsToBounds(true);
  view()->addSubview(blur);
  view()->sendSubviewToBack(blur);
}

void TabBarController::viewWillLayoutSubviews() {
  uikit::TabBarController::viewWillLayoutSubviews();
  if (!isIPad()) return;
  auto bar = tabBar();
  uikit::Rect frame = bar->frame();
  // Example: with a 1024-pt-tall view, the bar starts at 1024 − 49.18 ≈ 974.82 and is 49.18 pt
  // tall.
  frame.origin.y = view()->frame().height() - kIPadTabBarHeight;
  frame.size.height = kIPadTabBarHeight;
  bar->setFrame(frame);
}

}  // namespace tesvane
