#pragma once
#include <mutex>
#include <optional>

#include "platform/foundation/Url.h"

namespace avfoundation {

// What a player plays: one media file.
class PlayerItem {
 public:
  explicit PlayerItem(foundation::Url url) : url_(std::move(url)) {}
  const foundation::Url& url() const { return url_; }
  // Seconds, from the movie header of a local file; 3 s when it cannot be read (a remote or broken file).
  double duration() const;

  // Posted on main when a player reaches the end of the item; the notification's sender is the item.
  static constexpr const char* didPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
  static constexpr double fallbackDuration = 3;

 private:
  foundation::Url url_;
  mutable std::once_flag durationOnce_;
  mutable double duration_ = fallbackDuration;
};

}  // namespace avfoundation
