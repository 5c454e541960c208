/*
 * Keeps one button per tab item. setItems rebuilds the buttons, wires each tap to the tap handler
 * with its index and each item's changes to refreshButtons. It then copies item state into the
 * buttons and lays them out in equal widths. Handlers hold the bar only weakly, so items and
 * buttons do not keep it alive.
 */
#include "platform/uikit/TabBar.h"

namespace uikit {

void TabBarButton::show(const TabBarItem& item, bool selected) {
  title_ = item.title();
  // The selected image is used only when the button is selected and that image is set; otherwise
  // the plain image is used.
  image_ = selected && item.selectedImage() ? item.selectedImage() : item.image();
  setAccessibilityIdentifier(item.accessibilityIdentifier().empty() ? item.title()
                                                                    : item.accessibilityIdentifier());
  setSelected(selected);
}

std::optional<std::string> TabBarButton::dumpImageName() const {
  if (!image_ || image_->name().empty()) return std::nullopt;
  return image_->name();
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
  // Old items stop refreshing this bar.
  for (const auto& item : items_) item->setChangeHandler(nullptr);
  for (const auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  items_ = std::move(items);
  // Needs the bar to be owned by a shared_ptr already.
  std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(shared_from_this());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto button = std::make_shared<TabBarButton>();
    button->addAction(
        [weak, i](Control&) {
          auto self = weak.lock();
          if (self && self->tapHandler_) self->tapHandler_(i);
        },
        ControlEvents::touchUpInside);
    addSubview(button);
    buttons_.push_back(button);
    items_[i]->setChangeHandler([weak] {
      if (auto self = weak.lock()) self->refreshButtons();
    });
  }
  refreshButtons();
  layoutSubviews();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
  selectedItem_ = item;
  refreshButtons();
}

void TabBar::refreshButtons() {
  auto selected = selectedItem();
  for (std::size_t i = 0; i < buttons_.size() && i < items_.size(); ++i) {
    buttons_[i]->show(*items_[i], items_[i] == selected);
  }
}

void TabBar::layoutSubviews() {
  // Side by side across the bar, above the home indicator's margin.
  if (buttons_.empty()) return;
  // Example: 375 points wide with 5 buttons gives 75 each, at most 49 tall.
  const double width = bounds().width() / double(buttons_.size());
  const double tall = std::min(height, bounds().height());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFrame(Rect(width * double(i), 0, width, tall));
  }
}

std::vector<std::string> TabBar::dumpExtras() const {
  std::string titles;
  auto selected = selectedItem();
  for (const auto& item : items_) {
    if (!titles.empty()) titles += "|";
    // The selected title goes in brackets, as in items=A|[B]|C.
    titles += item == selected ? "[" + item->title() + "]" : item->title();
  }
  return {"items=" + titles};
}

}  // namespace uikit
