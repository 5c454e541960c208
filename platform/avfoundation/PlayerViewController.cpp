/*
 * Builds the player screen: loadView creates a view holding a player layer and a play/pause button
 * whose tap pauses a playing player or starts a stopped one. setPlayer hands the player to the
 * layer, moves the notification subscriptions to the new player and refreshes the button. The rate
 * observer retitles the button and can enter full screen, and the end-of-item observer can leave
 * it. refreshControls is the shared update step and does nothing until loadView has made the
 * button. Full screen here is only a flag plus an entry counter.
 */
#include "platform/avfoundation/PlayerViewController.h"

#include "platform/avfoundation/PlayerView.h"
#include "platform/foundation/NotificationCenter.h"

namespace avfoundation {

namespace {
// Width and height of the play/pause button's frame.
constexpr double kControlSize = 44;
}

PlayerViewController::PlayerViewController() = default;

PlayerViewController::~PlayerViewController() = default;

void PlayerViewController::loadView() {
  auto view = std::make_shared<PlayerView>();
  playerLayer_ = PlayerLayer::playerLayerWithPlayer(player_);
  view->layer()->addSublayer(playerLayer_);
  playPauseButton_ = std::make_shared<uikit::Button>(uikit::Rect(0, 0, kControlSize, kControlSize));
  playPauseButton_->setAccessibilityIdentifier("playerPlayPause");
  // A weak reference keeps the button's action from holding the controller alive; once the
  // controller is gone a tap does nothing.
  std::weak_ptr<PlayerViewController> weak = weakSelf<PlayerViewController>();
  playPauseButton_->addAction(
      [weak](uikit::Control&) {
        if (auto self = weak.lock()) self->togglePlayback();
      },
      uikit::ControlEvents::touchUpInside);
  view->addSubview(playPauseButton_);
  setView(view);
  refreshControls();
}

void PlayerViewController::setPlayer(std::shared_ptr<Player> player) {
  player_ = std::move(player);
  // Before loadView there is no layer yet; loadView then builds it from player_.
  if (playerLayer_) playerLayer_->setPlayer(player_);
  // Subscriptions are rebuilt on every setPlayer, including when the new player is null.
  observePlayer();
  refreshControls();
}

void PlayerViewController::setShowsPlaybackControls(bool shows) {
  showsControls_ = shows;
  refreshControls();
}

void PlayerViewController::enterFullScreenAnimated(bool) {
  // Entering again while already full screen is not counted, so two rate changes to playing leave
  // fullScreenEntries_ at 1.
  if (fullScreen_) return;
  fullScreen_ = true;
  ++fullScreenEntries_;
}

void PlayerViewController::exitFullScreenAnimated(bool) { fullScreen_ = false; }

void PlayerViewController::togglePlayback() {
  if (!player_) return;
  // Any positive rate counts as playing; a rate of 0 or below starts playback.
  if (player_->rate() > 0) {
    player_->pause();
  } else {
    player_->play();
  }
}

void PlayerViewController::observePlayer() {
  // Both tokens are cleared before the null check, so a controller given no player keeps no token
  // from the previous player.
  rateObserver_.reset();
  endObserver_.reset();
  if (!player_) return;
  auto& center = foundation::NotificationCenter::defaultCenter();
  std::weak_ptr<PlayerViewController> weak = weakSelf<PlayerViewController>();
  // Only notifications from this player object are delivered, on the main queue.
  rateObserver_ = center.addObserverForName(
      Player::rateDidChangeNotification, foundation::ObjectFilter::of(player_.get()),
      foundation::NotificationCenter::Queue::Main, [weak](const foundation::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        self->refreshControls();
        // Full screen is entered only when the setting is on and the rate is above zero; a pause
        // notification only retitles the button.
        if (self->entersFullScreen_ && self->player_ && self->player_->rate() > 0) {
          self->enterFullScreenAnimated(true);
        }
      });
  // The end observer is bound to the item that is current when setPlayer runs.
  auto item = player_->currentItem();
  endObserver_ = center.addObserverForName(
      PlayerItem::didPlayToEndTimeNotification, foundation::ObjectFilter::of(item.get()),
      foundation::NotificationCenter::Queue::Main, [weak](const foundation::Notification&) {
        auto self = weak.lock();
        if (self && self->exitsFullScreen_) self->exitFullScreenAnimated(true);
      });
}

void PlayerViewController::refreshControls() {
  if (!playPauseButton_) return;
  playPauseButton_->setHidden(!showsControls_);
  // A null player shows "Play".
  const bool playing = player_ && player_->rate() > 0;
  playPauseButton_->setTitle(playing ? "Pause" : "Play", uikit::ControlState::normal);
}

}  // namespace avfoundation
