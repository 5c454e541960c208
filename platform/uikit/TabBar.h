#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/uikit/TabBarItem.h"
#include "platform/uikit/View.h"

namespace uikit {

// The strip of tab items at the bottom of a tab bar controller.
class TabBar : public View {
 public:
  using View::View;
  std::string className() const override { return "TabBar"; }
  static constexpr double height = 49;

  const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
  void setItems(std::vector<std::shared_ptr<TabBarItem>> items) { items_ = std::move(items); }
  std::shared_ptr<TabBarItem> selectedItem() const { return selectedItem_.lock(); }
  void setSelectedItem(const std::shared_ptr<TabBarItem>& item) { selectedItem_ = item; }
  std::optional<Color> barTintColor() const { return barTintColor_; }
  void setBarTintColor(std::optional<Color> c) { barTintColor_ = c; }
  std::optional<Color> unselectedItemTintColor() const { return unselectedTint_; }
  void setUnselectedItemTintColor(std::optional<Color> c) { unselectedTint_ = c; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool t) { translucent_ = t; }
  std::vector<std::string> dumpExtras() const override;

 private:
  std::vector<std::shared_ptr<TabBarItem>> items_;
  std::weak_ptr<TabBarItem> selectedItem_;
  std::optional<Color> barTintColor_;
  std::optional<Color> unselectedTint_;
  bool translucent_ = true;
};

}  // namespace uikit
