#include "platform/uikit/TabBar.h"

namespace uikit {

std::vector<std::string> TabBar::dumpExtras() const {
  std::string titles;
  auto selected = selectedItem();
  for (const auto& item : items_) {
    if (!titles.empty()) titles += "|";
    titles += item == selected ? "[" + item->title() + "]" : item->title();
  }
  return {"items=" + titles};
}

}  // namespace uikit
