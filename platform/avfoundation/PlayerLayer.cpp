/*
 * Builds the screen-dump text of a player layer from its player's current file name and rate.
 */
#include "platform/avfoundation/PlayerLayer.h"

namespace avfoundation {

std::string PlayerLayer::dumpDescription() const {
  if (!player_) return "video=none";
  auto item = player_->currentItem();
  const std::string name = item ? item->url().lastPathComponent() : "none";
  return "video=" + name + (player_->rate() > 0 ? " playing" : " paused");
}

}  // namespace avfoundation
