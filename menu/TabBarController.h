#pragma once
#include <memory>
#include <string>

#include "catalogue/AppShell.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/TabBarController.h"

namespace tesvane {

// The side menu: Settings, Info and Categories pages over one frosted background, switched by a tab tap
// (cross-dissolve) or a sideways swipe.
class TabBarController : public uikit::TabBarController, public uikit::TabBarControllerDelegate {
 public:
  static constexpr long kBlurViewTag = 111;
  static constexpr std::size_t kSettingsIndex = MenuTabs::settings;
  static constexpr std::size_t kInfoIndex = MenuTabs::info;
  static constexpr std::size_t kCategoriesIndex = MenuTabs::categories;

  TabBarController() = default;
  std::string className() const override { return "TabBarController"; }

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;

  // Installs the shared blur once; the first page to load decides its frame.
  void addBlurLayerWithFrame(uikit::Rect frame);
  // Swipe actions: the next page, the previous page (nothing past either end).
  void tappedLeftButton();
  void tappedRightButton();
  bool shouldSelectViewController(uikit::TabBarController& tabBarController,
                                  const std::shared_ptr<uikit::ViewController>& viewController) override;

  // The image drawn at `size` points at the screen's scale (keeping its name); none for none.
  static std::shared_ptr<uikit::Image> imageWithImage(const std::shared_ptr<uikit::Image>& image,
                                                      uikit::Size size);

 private:
  void setUpItems(bool dark);
  bool isDark_ = false;
};

}  // namespace tesvane
