/*
 * Simulates playback without media: the play head is stored only when the rate changes or a seek
 * happens, and the current time is derived from the main run loop's clock. Each such change bumps
 * a generation. A playing player held by a shared pointer schedules an end check on main tagged
 * with that generation, so checks made stale by later calls do nothing. Reaching the end stops the
 * player and posts a rate change, then the item's did-play-to-end notification.
 */
#include "platform/avfoundation/Player.h"

#include <algorithm>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace avfoundation {

namespace {
double clockNow() { return foundation::RunLoop::main().now(); }

void post(const char* name, std::shared_ptr<void> sender) {
  foundation::NotificationCenter::defaultCenter().postNotification(
      foundation::Notification{name, foundation::Value(), std::move(sender), foundation::Value()});
}
}  // namespace

Player::Player(foundation::Url url) : item_(std::make_shared<PlayerItem>(std::move(url))) {}

Player::Player(std::shared_ptr<PlayerItem> item) : item_(std::move(item)) {}

Player::~Player() = default;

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

bool Player::automaticallyWaitsToMinimizeStalling() const {
  std::lock_guard lock(mutex_);
  return waitsToMinimizeStalling_;
}

void Player::setAutomaticallyWaitsToMinimizeStalling(bool waits) {
  std::lock_guard lock(mutex_);
  waitsToMinimizeStalling_ = waits;
}

double Player::positionLocked() const {
  const double duration = item_ ? item_->duration() : 0;
  if (rate_ == 0) return position_;
  return std::min(duration, position_ + (clockNow() - startedAt_) * rate_);
}

Time Player::currentTime() const {
  std::lock_guard lock(mutex_);
  return Time::makeWithSeconds(positionLocked(), 1000);
}

void Player::play() { setRate(1); }

void Player::pause() { setRate(0); }

void Player::setRate(double rate) {
  {
    std::lock_guard lock(mutex_);
    // The same rate or no item leaves state and notifications untouched.
    if (rate_ == rate || !item_) return;
    // The head is frozen at the old rate before the start time and rate change; reversing these
    // lines would measure elapsed time at the new rate.
    position_ = positionLocked();
    startedAt_ = clockNow();
    rate_ = rate;
    ++generation_;
    if (rate_ > 0) scheduleEndLocked();
  }
  // Posted after the lock is released; a player not held by a shared pointer posts with no sender.
  post(rateDidChangeNotification, weak_from_this().lock());
}

void Player::seekToTime(Time time) {
  std::lock_guard lock(mutex_);
  if (!item_) return;
  position_ = std::clamp(time.seconds(), 0.0, item_->duration());
  startedAt_ = clockNow();
  ++generation_;
  if (rate_ > 0) scheduleEndLocked();
}

void Player::scheduleEndLocked() {
  // At rate 1 with the head at 1 s of a 3 s item, the check fires 2 s later; a negative remainder
  // is raised to zero.
  const double remaining = std::max(0.0, (item_->duration() - position_) / rate_);
  // A player nobody shares (not made by make_shared) has no clock to end on.
  std::weak_ptr<Player> weak = weak_from_this();
  if (weak.expired()) return;
  const std::uint64_t generation = generation_;
  foundation::DispatchQueue::main().asyncAfter(remaining, [weak, generation] {
    if (auto self = weak.lock()) self->reachEnd(generation);
  });
}

void Player::reachEnd(std::uint64_t generation) {
  std::shared_ptr<PlayerItem> item;
  {
    std::lock_guard lock(mutex_);
    // A stale generation, a stopped player or a missing item means a later call already took over.
    if (generation != generation_ || rate_ == 0 || !item_) return;
    position_ = item_->duration();
    startedAt_ = clockNow();
    rate_ = 0;
    ++generation_;
    item = item_;
  }
  post(rateDidChangeNotification, weak_from_this().lock());
  post(PlayerItem::didPlayToEndTimeNotification, item);
}

void Player::finishItem(const std::shared_ptr<Player>& player) {
  if (!player) return;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(player->mutex_);
    if (player->rate_ == 0) {
      // A paused player is set running for an instant, so that the end is reported like any other.
      player->rate_ = 1;
    }
    generation = player->generation_;
  }
  player->reachEnd(generation);
}

}  // namespace avfoundation
