/*
 * Maps each cache key to one file in a single folder and does the synchronous file work: atomic
 * writes whose modification time is then set to the given store time, a content sniff through
 * libvips, and trimming by age and by total size. The path is worked out again from the key on
 * every call, so store, dataForKey, exists and remove agree on a file as long as the folder and
 * the key text stay the same. listFiles is the scan shared by trimming, counting and clearing; it
 * lists regular files only, so subfolders are never counted or removed by them.
 */
#include "platform/imagecache/DiskCache.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <vips/vips.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Url.h"
#include "platform/uikit/VipsStartup.h"

namespace imagecache {

namespace fs = std::filesystem;

namespace {

// One regular file seen by the scan: its path, its modification time in seconds since 1970 (the
// time store set), and its size in bytes.
struct CachedFile {
  std::string path;
  double storedAt = 0;
  std::uint64_t size = 0;
};

std::vector<CachedFile> listFiles(const std::string& directory) {
  std::vector<CachedFile> files;
  std::error_code ec;
  // The loop ends quietly at the first error, so a folder that does not exist yet gives an empty
  // list rather than a failure.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Nanoseconds are kept so files stored within the same second still sort by store time: 12 s
    // and 250000000 ns give 12.25.
    files.push_back({it->path().string(), double(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9,
                     std::uint64_t(st.st_size)});
  }
  return files;
}

std::string extensionOf(const std::string& key) {
  auto url = foundation::Url::parse(key);
  // A key that does not parse as a URL gets no extension; its file name is the digest alone.
  if (!url) return "";
  std::string ext = url->pathExtension();
  // Only a plain short extension: anything else in a URL must not shape a file name.
  if (ext.empty() || ext.size() > 5 ||
      !std::all_of(ext.begin(), ext.end(), [](unsigned char c) { return std::isalnum(c); }))
    return "";
  return "." + ext;
}

}  // namespace

std::string DiskCache::pathForKey(const std::string& key) const {
  // The length is passed, so every byte of the key counts; glib returns a newly allocated
  // hexadecimal string, copied and then freed.
  gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_MD5, key.data(), gssize(key.size()));
  std::string name = digest;
  g_free(digest);
  // Example: a key whose path ends in "a.PNG" maps to "<digest>.PNG", since upper-case letters
  // pass the check; an eight-character extension gives no suffix.
  return (fs::path(directory_) / (name + extensionOf(key))).string();
}

bool DiskCache::exists(const std::string& key) const {
  const std::string path = pathForKey(key);
  struct stat st {};
  // Missing, non-regular and empty files count as absent without starting libvips.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
  uikit::ensureVipsStarted();
  // Reads the first bytes only: a file that is not an image at all counts as absent.
  const bool known = vips_foreign_find_load(path.c_str()) != nullptr;
  // A failed lookup leaves a message in the libvips error buffer; clearing it keeps it out of
  // later error reports.
  vips_error_clear();
  return known;
}

std::optional<foundation::Data> DiskCache::dataForKey(const std::string& key) const {
  return foundation::FileManager::defaultManager().contentsAtPath(pathForKey(key));
}

std::optional<foundation::Error> DiskCache::store(
    const foundation::Data& data, const std::string& key, foundation::Date storedAt,
    const std::function<void(const std::string&)>& onCreateFolder) {
  auto& files = foundation::FileManager::defaultManager();
  bool isDirectory = false;
  // A path that exists but is not a folder also goes to createDirectory; its error is returned and
  // nothing is written.
  if (!files.fileExistsAtPath(directory_, isDirectory) || !isDirectory) {
    if (auto error = files.createDirectory(directory_)) return error;
    // Runs only when this call created the folder.
    if (onCreateFolder) onCreateFolder(directory_);
  }
  const std::string path = pathForKey(key);
  if (auto error = files.writeAtomically(data, path)) return error;
  const double t = storedAt.timeIntervalSince1970();
  timespec times[2];
  // The store time is split into whole seconds and nanoseconds for both access and modification
  // time: 100.75 gives 100 s and 750000000 ns.
  times[0].tv_sec = times[1].tv_sec = time_t(std::floor(t));
  times[0].tv_nsec = times[1].tv_nsec = long((t - std::floor(t)) * 1e9);
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  return std::nullopt;
}

void DiskCache::remove(const std::string& key) const {
  std::error_code ec;
  fs::remove(pathForKey(key), ec);
}

void DiskCache::removeExpired(foundation::Date now, double maxAge, std::uint64_t maxSize) const {
  // Example: now 1000 and maxAge 100 give 900; files stored before 900 are removed.
  const double oldest = now.timeIntervalSince1970() - maxAge;
  std::vector<CachedFile> kept;
  std::uint64_t total = 0;
  std::error_code ec;
  for (auto& file : listFiles(directory_)) {
    // A maxAge of 0 or less turns age expiry off.
    if (maxAge > 0 && file.storedAt < oldest) {
      fs::remove(file.path, ec);
    } else {
      total += file.size;
      kept.push_back(std::move(file));
    }
  }
  if (maxSize == 0 || total <= maxSize) return;
  std::sort(kept.begin(), kept.end(), [](const CachedFile& a, const CachedFile& b) {
    // Oldest first; equal times fall back to the path so the order is fixed.
    return a.storedAt != b.storedAt ? a.storedAt < b.storedAt : a.path < b.path;
  });
  for (const auto& file : kept) {
    // Example: maxSize 100 and kept sizes 60, 50, 40 oldest first give a total of 150; removing
    // the 60 leaves 90 and the loop stops.
    if (total <= maxSize) break;
    // The size is subtracted only when the file was really removed, so the next older file is
    // tried instead.
    if (fs::remove(file.path, ec)) total -= file.size;
  }
}

std::pair<std::uint64_t, std::uint64_t> DiskCache::countAndSize() const {
  std::uint64_t count = 0, size = 0;
  for (const auto& file : listFiles(directory_)) {
    ++count;
    size += file.size;
  }
  return {count, size};
}

void DiskCache::clear() const {
  std::error_code ec;
  // Removal errors are ignored per file; the folder itself stays.
  for (const auto& file : listFiles(directory_)) fs::remove(file.path, ec);
}

}  // namespace imagecache
