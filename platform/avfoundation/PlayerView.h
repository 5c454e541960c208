#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/avfoundation/PlayerLayer.h"
#include "platform/uikit/View.h"

namespace avfoundation {

// The root view of the player screen; its dump line says what the player layer shows.
class PlayerView : public uikit::View {
 public:
  using uikit::View::View;
  std::string className() const override { return "PlayerView"; }
  std::vector<std::string> dumpExtras() const override;
  void layoutSubviews() override;
};

// The dump text of every player layer among a view's sublayers.
std::vector<std::string> playerLayerDumpExtras(const uikit::View& view);

}  // namespace avfoundation
