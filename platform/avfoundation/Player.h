#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/avfoundation/PlayerItem.h"
#include "platform/avfoundation/Time.h"
#include "platform/foundation/Url.h"

namespace avfoundation {

// A headless media player: no sound, no picture, but its time runs on the main run loop's clock. At the end
// of the item it stops (rate 0) and posts the item's did-play-to-end notification on main.
class Player : public std::enable_shared_from_this<Player> {
 public:
  explicit Player(foundation::Url url);
  explicit Player(std::shared_ptr<PlayerItem> item);
  ~Player();

  std::shared_ptr<PlayerItem> currentItem() const;
  bool isMuted() const;
  void setMuted(bool muted);
  // 1 while playing, 0 while paused or at the end.
  double rate() const;
  void play();
  void pause();
  // Moves the play head (clamped to the item); a playing player plays on from there.
  void seekToTime(Time time);
  Time currentTime() const;
  bool automaticallyWaitsToMinimizeStalling() const;
  void setAutomaticallyWaitsToMinimizeStalling(bool waits);

  // Posted on main whenever the rate changes; the sender is the player.
  static constexpr const char* rateDidChangeNotification = "AVPlayerRateDidChangeNotification";

  // Test hook: the item ends now (as if its last frame had played).
  static void finishItem(const std::shared_ptr<Player>& player);

 private:
  double positionLocked() const;
  void setRate(double rate);
  void scheduleEndLocked();
  void reachEnd(std::uint64_t generation);

  mutable std::mutex mutex_;
  std::shared_ptr<PlayerItem> item_;
  bool muted_ = false;
  bool waitsToMinimizeStalling_ = true;
  double rate_ = 0;
  double position_ = 0;   // seconds, when the rate last changed or a seek happened
  double startedAt_ = 0;  // run-loop time of that moment
  // Each start or stop makes earlier end checks stale.
  std::uint64_t generation_ = 0;
};

}  // namespace avfoundation
