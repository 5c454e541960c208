#pragma once
#include "platform/foundation/Url.h"

namespace avfoundation {

// What a player plays: one media file.
class PlayerItem {
 public:
  explicit PlayerItem(foundation::Url url) : url_(std::move(url)) {}
  const foundation::Url& url() const { return url_; }

 private:
  foundation::Url url_;
};

}  // namespace avfoundation
