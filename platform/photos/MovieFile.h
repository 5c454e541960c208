#pragma once
#include <optional>
#include <string>

namespace photos {

// What the library needs of a QuickTime/MP4 file: that its box structure is whole (nothing cut off) and
// carries a movie header, and the duration that header gives.
struct MovieFile {
  double duration = 0;  // seconds

  // None (with the reason in `why`) for a file that is missing, cut off or not a movie.
  static std::optional<MovieFile> read(const std::string& path, std::string* why = nullptr);
};

}  // namespace photos
