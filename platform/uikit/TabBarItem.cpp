/*
 * Returns the attributes stored for a state, or nullopt when that state was never set.
 */
#include "platform/uikit/TabBarItem.h"

namespace uikit {

std::optional<TextAttributes> TabBarItem::titleTextAttributesForState(ControlState state) const {
  auto it = attributes_.find(state);
  if (it == attributes_.end()) return std::nullopt;
  return it->second;
}

}  // namespace uikit
