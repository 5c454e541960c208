#pragma once
#include <memory>
#include <string>

#include "platform/avfoundation/Player.h"
#include "platform/avfoundation/PlayerLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ViewController.h"

namespace avfoundation {

// The system's player screen: the picture, a play/pause control and full screen. The control (accessibility
// id "playerPlayPause") is what the user, or the driver, taps to start playback.
class PlayerViewController : public uikit::ViewController {
 public:
  PlayerViewController();
  ~PlayerViewController() override;
  std::string className() const override { return "PlayerViewController"; }

  std::shared_ptr<Player> player() const { return player_; }
  void setPlayer(std::shared_ptr<Player> player);
  bool showsPlaybackControls() const { return showsControls_; }
  void setShowsPlaybackControls(bool shows);
  bool entersFullScreenWhenPlaybackBegins() const { return entersFullScreen_; }
  void setEntersFullScreenWhenPlaybackBegins(bool enters) { entersFullScreen_ = enters; }
  bool exitsFullScreenWhenPlaybackEnds() const { return exitsFullScreen_; }
  void setExitsFullScreenWhenPlaybackEnds(bool exits) { exitsFullScreen_ = exits; }

  // The public entry that stands for the system's private full-screen transitions.
  void enterFullScreenAnimated(bool animated);
  void exitFullScreenAnimated(bool animated);
  bool isFullScreen() const { return fullScreen_; }
  // Times full screen was entered (tests).
  int fullScreenEntries() const { return fullScreenEntries_; }

  void loadView() override;
  std::shared_ptr<PlayerLayer> playerLayer() const { return playerLayer_; }
  std::shared_ptr<uikit::Button> playPauseButton() const { return playPauseButton_; }

 private:
  void togglePlayback();
  void observePlayer();
  void refreshControls();

  std::shared_ptr<Player> player_;
  std::shared_ptr<PlayerLayer> playerLayer_;
  std::shared_ptr<uikit::Button> playPauseButton_;
  foundation::ObserverToken rateObserver_;
  foundation::ObserverToken endObserver_;
  bool showsControls_ = true;
  bool entersFullScreen_ = false;
  bool exitsFullScreen_ = false;
  bool fullScreen_ = false;
  int fullScreenEntries_ = 0;
};

}  // namespace avfoundation
