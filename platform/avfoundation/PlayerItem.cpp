#include "platform/avfoundation/PlayerItem.h"

#include "platform/photos/MovieFile.h"

namespace avfoundation {

double PlayerItem::duration() const {
  std::call_once(durationOnce_, [this] {
    if (!url_.isFileURL()) return;
    // A header that says zero would end playback before it starts; such a file plays for the fallback time.
    if (auto movie = photos::MovieFile::read(url_.path()); movie && movie->duration > 0) {
      duration_ = movie->duration;
    }
  });
  return duration_;
}

}  // namespace avfoundation
