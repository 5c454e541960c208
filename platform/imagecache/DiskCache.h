#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace imagecache {

// Image files in one folder, named from a hash of their key. Synchronous; the image cache calls it from its
// own queue only. Each file's modification time is the device-clock time it was stored, so expiry and the
// oldest-first trim follow the device's clock.
class DiskCache {
 public:
  explicit DiskCache(std::string directory) : directory_(std::move(directory)) {}
  const std::string& directory() const { return directory_; }

  // MD5 of the key plus the extension of its URL path (kept so that other readers know the format).
  std::string pathForKey(const std::string& key) const;
  // A non-empty file that starts like an image; whether it decodes is only known on reading.
  bool exists(const std::string& key) const;
  std::optional<foundation::Data> dataForKey(const std::string& key) const;
  // Creates the folder when needed (`onCreateFolder` runs then); writes through a temporary file so a reader
  // never sees part of an image.
  std::optional<foundation::Error> store(const foundation::Data& data, const std::string& key,
                                         foundation::Date storedAt,
                                         const std::function<void(const std::string&)>& onCreateFolder);
  void remove(const std::string& key) const;
  // Removes files stored before `now - maxAge`, then the oldest until the rest fit in `maxSize` (0: no
  // limit).
  void removeExpired(foundation::Date now, double maxAge, std::uint64_t maxSize) const;
  // File count and total bytes.
  std::pair<std::uint64_t, std::uint64_t> countAndSize() const;
  void clear() const;

 private:
  std::string directory_;
};

}  // namespace imagecache
