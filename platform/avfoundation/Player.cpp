#include "platform/avfoundation/Player.h"

namespace avfoundation {

Player::Player(foundation::Url url) : item_(std::make_shared<PlayerItem>(std::move(url))) {}

Player::Player(std::shared_ptr<PlayerItem> item) : item_(std::move(item)) {}

std::shared_ptr<PlayerItem> Player::currentItem() const {
  std::lock_guard lock(mutex_);
  return item_;
}

bool Player::isMuted() const {
  std::lock_guard lock(mutex_);
  return muted_;
}

void Player::setMuted(bool muted) {
  std::lock_guard lock(mutex_);
  muted_ = muted;
}

double Player::rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

void Player::play() {
  std::lock_guard lock(mutex_);
  rate_ = 1;
}

void Player::pause() {
  std::lock_guard lock(mutex_);
  rate_ = 0;
}

}  // namespace avfoundation
