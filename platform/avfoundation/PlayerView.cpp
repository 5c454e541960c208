/*
 * Collects dump lines from the player layers among a view's sublayers and stretches those layers
 * to the view's bounds on layout.
 */
#include "platform/avfoundation/PlayerView.h"

namespace avfoundation {

std::vector<std::string> playerLayerDumpExtras(const uikit::View& view) {
  std::vector<std::string> extras;
  for (const auto& sublayer : view.layer()->sublayers()) {
    // Other sublayers are skipped, so a view without player layers dumps no extras.
    if (auto player = std::dynamic_pointer_cast<PlayerLayer>(sublayer)) {
      extras.push_back(player->dumpDescription());
    }
  }
  return extras;
}

std::vector<std::string> PlayerView::dumpExtras() const { return playerLayerDumpExtras(*this); }

void PlayerView::layoutSubviews() {
  for (const auto& sublayer : layer()->sublayers()) {
    if (std::dynamic_pointer_cast<PlayerLayer>(sublayer)) sublayer->setFrame(bounds());
  }
}

}  // namespace avfoundation
