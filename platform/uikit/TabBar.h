#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/View.h"

namespace uikit {

// One item's button in a tab bar: its title, its image for its state, the item's id.
class TabBarButton : public Control {
 public:
  using Control::Control;
  std::string className() const override { return "TabBarButton"; }
  void show(const TabBarItem& item, bool selected);
  std::optional<std::string> dumpText() const override { return title_; }
  std::optional<std::string> dumpImageName() const override;

 private:
  std::string title_;
  std::shared_ptr<Image> image_;
};

// The strip of tab items at the bottom of a tab bar controller: one button an item, side by side, that a
// tap on reports to the tab bar's owner.
class TabBar : public View {
 public:
  using View::View;
  std::string className() const override { return "TabBar"; }
  static constexpr double height = 49;

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
  std::shared_ptr<TabBarItem> selectedItem() const { return selectedItem_.lock(); }
  void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
  // Called with the item's index when a finger lifts inside its button.
  void setItemTapHandler(std::function<void(std::size_t)> handler) { tapHandler_ = std::move(handler); }
  const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }
  std::optional<Color> barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> c) { barTintColor_ = c; }
  std::optional<Color> unselectedItemTintColor() const { return unselectedTint_; }
  void setUnselectedItemTintColor(std::optional<Color> c) { unselectedTint_ = c; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t) { translucent_ = t; }
  std::vector<std::string> dumpExtras() const override;
  void layoutSubviews() override;

 private:
  void refreshButtons();
  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::vector<std::shared_ptr<TabBarButton>> buttons_;
  std::function<void(std::size_t)> tapHandler_;
  std::weak_ptr<TabBarItem> selectedItem_;
  std::optional<Color> barTintColor_;
  std::optional<Color> unselectedTint_;
  bool translucent_ = true;
};

}  // namespace uikit
