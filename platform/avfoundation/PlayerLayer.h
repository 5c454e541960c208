#pragma once
#include <memory>
#include <string>

#include "platform/avfoundation/Player.h"
#include "platform/uikit/Layer.h"

namespace avfoundation {

enum class LayerVideoGravity { resizeAspect, resizeAspectFill, resize };

// The picture of a player, as a layer; a screen dump names what it shows.
class PlayerLayer : public uikit::Layer {
 public:
  explicit PlayerLayer(std::shared_ptr<Player> player = nullptr) : player_(std::move(player)) {}
  static std::shared_ptr<PlayerLayer> playerLayerWithPlayer(std::shared_ptr<Player> player) {
    return std::make_shared<PlayerLayer>(std::move(player));
  }
  std::string className() const override { return "PlayerLayer"; }

  std::shared_ptr<Player> player() const { return player_; }
  void setPlayer(std::shared_ptr<Player> player) { player_ = std::move(player); }
  LayerVideoGravity videoGravity() const { return gravity_; }
  void setVideoGravity(LayerVideoGravity gravity) { gravity_ = gravity; }

  // "video=<file name> playing|paused" for screen dumps ("video=none" without a player).
  std::string dumpDescription() const;

 private:
  std::shared_ptr<Player> player_;
  LayerVideoGravity gravity_ = LayerVideoGravity::resizeAspect;
};

}  // namespace avfoundation
