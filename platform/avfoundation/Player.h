#pragma once
#include <memory>
#include <mutex>

#include "platform/avfoundation/PlayerItem.h"
#include "platform/foundation/Url.h"

namespace avfoundation {

// A headless media player: it keeps what it was asked to play and how (no sound, no picture).
class Player {
 public:
  explicit Player(foundation::Url url);
  explicit Player(std::shared_ptr<PlayerItem> item);

  std::shared_ptr<PlayerItem> currentItem() const;
  bool isMuted() const;
  void setMuted(bool muted);
  // 1 while playing, 0 while paused.
  double rate() const;
  void play();
  void pause();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<PlayerItem> item_;
  bool muted_ = false;
  double rate_ = 0;
};

}  // namespace avfoundation
