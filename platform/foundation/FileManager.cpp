/*
 * Carries out file operations in the device home with POSIX calls and std::filesystem, reporting
 * failures as Error values built by one helper that names the file and the system reason. Writes
 * go through writeAll, which honours a byte limit set by tests. Whole-file replacement writes a
 * temporary file and renames it, while appendWhole and takeAll share an inode-checked exclusive
 * lock, so records are either appended whole or taken together with the file. Backup exclusion
 * uses an extended attribute, with a record file in the home as fallback, and app-group access is
 * a deny list.
 */
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "platform/foundation/DeviceHome.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDomain = "NSCocoaErrorDomain";
constexpr long kNoSuchFile = 4;
constexpr long kReadNoSuchFile = 260;
constexpr long kWriteUnknown = 512;
constexpr long kFileExists = 516;
constexpr long kOutOfSpace = 640;
constexpr const char* kExcludedAttribute = "user.tesvane.excluded-from-backup";
constexpr const char* kExcludedRecord = ".excluded-from-backup";

// Guards both the denied-group set and the read-modify-write of the exclusion record.
std::mutex gMutex;
std::set<std::string> gDeniedGroups;
std::atomic<bool> gFailNextExclude{false};
std::mutex gLimitMutex;
std::optional<std::uint64_t> gWriteLimit;  // bytes left before writes fail with ENOSPC (tests)

// Writes all of it, retrying short writes; the errno of the failure, or 0.
int writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t chunk = size;
    {
      std::lock_guard lock(gLimitMutex);
      // The limit is taken off before each write: with 10 bytes left and 25 to write, the first
      // chunk is 10, and the next round returns ENOSPC.
      if (gWriteLimit) {
        if (*gWriteLimit == 0) return ENOSPC;
        chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, *gWriteLimit));
        *gWriteLimit -= chunk;
      }
    }
    ssize_t n = ::write(fd, data, chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// Opens `path` and locks it; when the file was taken (removed or replaced) before the lock was had, the
// one now at the path is opened instead.
int openLocked(const std::string& path, int flags) {
  for (;;) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd);
        return -1;
      }
    }
    struct stat opened {};
    struct stat current {};
    // Once the lock is held, the path must still name the same inode and device as the open
    // descriptor. takeAll removes the file while holding the lock, so a waiter wakes on an
    // unlinked inode and goes round again, creating a new file when O_CREAT is given.
    const bool present = ::stat(path.c_str(), &current) == 0;
    if (present && ::fstat(fd, &opened) == 0 && opened.st_ino == current.st_ino &&
        opened.st_dev == current.st_dev)
      return fd;
    ::close(fd);
    // Without O_CREAT, a vanished file ends the loop with ENOENT instead of looping again.
    if (!present && !(flags & O_CREAT)) {
      errno = ENOENT;
      return -1;
    }
  }
}

Error error(long code, const std::string& what, const std::string& path, int err = 0) {
  // Only the file's last path component goes into the message, followed by the system's text when
  // an errno is given.
  std::string text = what + " \"" + fs::path(path).filename().string() + "\"";
  if (err) text += ": " + std::string(std::strerror(err));
  return Error{kDomain, code, text};
}

Error writeError(const std::string& path, int err) {
  // ENOSPC maps to kOutOfSpace; every other errno maps to kWriteUnknown.
  return error(err == ENOSPC ? kOutOfSpace : kWriteUnknown, "Could not write", path, err);
}

// The record kept in the home when the file system has no extended attributes: one absolute path a line.
fs::path exclusionRecord() { return fs::path(DeviceHome::root()) / kExcludedRecord; }

std::set<std::string> readExclusions() {
  std::set<std::string> out;
  std::ifstream in(exclusionRecord());
  std::string line;
  // A missing record file reads as an empty set, and blank lines are skipped.
  while (std::getline(in, line))
    if (!line.empty()) out.insert(line);
  return out;
}

}  // namespace

FileManager& FileManager::defaultManager() {
  static FileManager instance;
  return instance;
}

std::string FileManager::documentsDirectory() const { return DeviceHome::documentsPath(); }
std::string FileManager::cachesDirectory() const { return DeviceHome::cachesPath(); }
std::string FileManager::temporaryDirectory() const { return DeviceHome::temporaryPath(); }
std::string FileManager::libraryDirectory() const {
  return (fs::path(DeviceHome::containerPath()) / "Library").string();
}

std::optional<std::string> FileManager::containerURLForSecurityApplicationGroupIdentifier(
    const std::string& group) const {
  // A denied or malformed group gives none before any folder is created for it.
  if (!isAppGroupGranted(group)) return std::nullopt;
  return DeviceHome::appGroupPath(group);
}

bool FileManager::fileExistsAtPath(const std::string& path) const {
  bool isDirectory = false;
  return fileExistsAtPath(path, isDirectory);
}

bool FileManager::fileExistsAtPath(const std::string& path, bool& isDirectory) const {
  struct stat st {};
  // stat follows symbolic links, so a link to nothing reports absent; isDirectory is left
  // untouched when false is returned.
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  isDirectory = S_ISDIR(st.st_mode);
  return true;
}

std::optional<Error> FileManager::moveItemAtPath(const std::string& from, const std::string& to) const {
  struct stat st {};
  // lstat is used so that a symbolic link whose target is gone can still be moved.
  if (::lstat(from.c_str(), &st) != 0) return error(kNoSuchFile, "No such file", from, errno);
  // renameat2(RENAME_NOREPLACE) refuses an existing destination atomically, with no window between check and
  // rename.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
  int err = errno;
  if (err == EEXIST) return error(kFileExists, "An item with the same name already exists:", to);
  // EINVAL or ENOSYS means the flag or the call is not supported, and the check-then-rename path
  // runs instead.
  if (err == EINVAL || err == ENOSYS) {
    // File systems without the flag: check, then rename.
    if (::lstat(to.c_str(), &st) == 0)
      return error(kFileExists, "An item with the same name already exists:", to);
    if (::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
    err = errno;
  }
  // Any other failure is reported against the destination.
  return writeError(to, err);
}

std::optional<Error> FileManager::copyItemAtPath(const std::string& from, const std::string& to) const {
  std::error_code ec;
  if (!fs::exists(from, ec)) return error(kNoSuchFile, "No such file", from, ENOENT);
  if (fs::exists(to, ec)) return error(kFileExists, "An item with the same name already exists:", to);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return writeError(to, ec.value());
  return std::nullopt;
}

std::optional<Error> FileManager::removeItemAtPath(const std::string& path) const {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and remove_all
  // deletes the link itself.
  if (path.empty() || !fs::exists(fs::symlink_status(path, ec)))
    return error(kNoSuchFile, "No such file", path, ENOENT);
  fs::remove_all(path, ec);
  if (ec) return error(kWriteUnknown, "Could not remove", path, ec.value());
  return std::nullopt;
}

std::optional<Error> FileManager::createDirectory(const std::string& path,
                                                  bool withIntermediateDirectories) const {
  std::error_code ec;
  bool isDirectory = false;
  if (fileExistsAtPath(path, isDirectory)) {
    // An existing directory succeeds only when intermediates are allowed; an existing
    // non-directory always fails.
    if (isDirectory && withIntermediateDirectories) return std::nullopt;
    return error(kFileExists, "An item with the same name already exists:", path);
  }
  if (withIntermediateDirectories) {
    fs::create_directories(path, ec);
  } else {
    fs::create_directory(path, ec);
  }
  if (ec) return writeError(path, ec.value());
  return std::nullopt;
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(const std::string& path) const {
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  // A directory that cannot be opened, or any later iteration error, gives none rather than a
  // partial list.
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    names.push_back(it->path().filename().string());
  }
  // Sorted, so the order does not depend on the file system.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<FileAttributes> FileManager::attributes(const std::string& path) const {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  FileAttributes a;
  a.size = static_cast<std::uint64_t>(st.st_size);
  // Nanoseconds become a fraction: 100 seconds and 500000000 nanoseconds give 100.5.
  a.modificationDate = Date(static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
  a.isDirectory = S_ISDIR(st.st_mode);
  return a;
}

std::uint64_t FileManager::directorySize(const std::string& path) const {
  std::error_code ec;
  std::uint64_t total = 0;
  // Unreadable subfolders are skipped; a root that cannot be opened gives 0, and a later iteration
  // error ends the walk with the sum so far.
  fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
  if (ec) return 0;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code sizeError;
    // is_regular_file and file_size follow links, so a link to a file adds its target's size.
    if (it->is_regular_file(sizeError)) {
      auto size = it->file_size(sizeError);
      if (!sizeError) total += size;
    }
  }
  return total;
}

std::optional<Data> FileManager::contentsAtPath(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  bool isDirectory = false;
  // Opening a directory as a stream may succeed, so the directory check comes after the open.
  if (!fileExistsAtPath(path, isDirectory) || isDirectory) return std::nullopt;
  Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<Error> FileManager::writeAtomically(const Data& bytes, const std::string& path) const {
  fs::path target(path);
  // Unique per process and call, so concurrent writers of one path never share a temporary file.
  static std::atomic<std::uint64_t> counter{0};
  // The temporary file sits beside the target, so the final rename stays within one file system;
  // for target a.json, pid 42 and counter 0 the name is .a.json.tmp-42-0.
  std::string temp =
      (target.parent_path() / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                               std::to_string(counter.fetch_add(1))))
          .string();
  // O_EXCL refuses a leftover file of the same name instead of writing into it.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return writeError(path, errno);
  int err = writeAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // The data is synced before the rename, so the target name is not made to point at unsynced
  // content.
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  // On any failure the temporary file is removed, and the target keeps its old content.
  if (err) {
    ::unlink(temp.c_str());
    return writeError(path, err);
  }
  return std::nullopt;
}

std::optional<Error> FileManager::writeAtomically(const std::string& text, const std::string& path) const {
  return writeAtomically(Data(text.begin(), text.end()), path);
}

std::optional<Error> FileManager::appendWhole(const std::string& text, const std::string& path) const {
  int fd = openLocked(path, O_WRONLY | O_APPEND | O_CREAT);
  if (fd < 0) return writeError(path, errno);
  // The size before writing marks where a failed append is cut back to: a 100-byte file with 10 of
  // 25 new bytes written returns to 100 bytes.
  struct stat before {};
  int err = ::fstat(fd, &before) == 0 ? 0 : errno;
  if (!err) err = writeAll(fd, text.data(), text.size());
  if (!err && ::fsync(fd) != 0) err = errno;
  // Cut back what part of the record went in, so no reader sees half of one.
  if (err) {
    int cut = ::ftruncate(fd, before.st_size);
    (void)cut;
  }
  // Closing the descriptor also drops the lock taken in openLocked.
  if (::close(fd) != 0 && !err) err = errno;
  if (err) return writeError(path, err);
  return std::nullopt;
}

std::optional<std::string> FileManager::takeAll(const std::string& path) const {
  int fd = openLocked(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  // Removed while still locked: an appender waiting for the lock finds the file gone and starts a new one.
  ::unlink(path.c_str());
  ::close(fd);
  return text;
}

std::optional<Error> FileManager::setExcludedFromBackup(const std::string& path, bool excluded) {
  // The test hook fails exactly one call, because exchange clears the flag as it reads it.
  if (gFailNextExclude.exchange(false))
    return error(kWriteUnknown, "Could not set the backup attribute of", path);
  if (!fileExistsAtPath(path)) return error(kReadNoSuchFile, "No such file", path, ENOENT);
  int rc = excluded ? ::setxattr(path.c_str(), kExcludedAttribute, "1", 1, 0)
                    : ::removexattr(path.c_str(), kExcludedAttribute);
  // Clearing a mark that was never set counts as success.
  if (rc == 0 || (!excluded && errno == ENODATA)) return std::nullopt;
  if (errno != ENOTSUP && errno != EPERM) return writeError(path, errno);
  // No extended attributes here: keep the mark in the home's record.
  std::lock_guard lock(gMutex);
  auto record = readExclusions();
  // Paths are stored absolute and normalized, so ./a/../b and b, taken from the same working
  // directory, match one entry.
  std::string absolute = fs::absolute(path).lexically_normal().string();
  if (excluded) {
    record.insert(absolute);
  } else {
    record.erase(absolute);
  }
  std::string text;
  for (const auto& p : record) text += p + "\n";
  // The whole record is rewritten atomically while gMutex is held, so concurrent updates in this
  // process do not drop each other's entries.
  return writeAtomically(text, exclusionRecord().string());
}

bool FileManager::isExcludedFromBackup(const std::string& path) const {
  char value[4];
  if (::getxattr(path.c_str(), kExcludedAttribute, value, sizeof value) > 0) return true;
  std::lock_guard lock(gMutex);
  return readExclusions().count(fs::absolute(path).lexically_normal().string()) > 0;
}

void FileManager::failNextExclude() { gFailNextExclude = true; }

void FileManager::setAppGroupGranted(const std::string& group, bool granted) {
  std::lock_guard lock(gMutex);
  if (granted) {
    gDeniedGroups.erase(group);
  } else {
    gDeniedGroups.insert(group);
  }
}

// Every group is granted unless setAppGroupGranted denied it. The two-character set string holds
// the NUL explicitly, because a plain literal would end before it.
bool FileManager::isAppGroupGranted(const std::string& group) const {
  // A name that is not a single folder name could leave the home.
  if (group.empty() || group == "." || group == ".." ||
      group.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return false;
  std::lock_guard lock(gMutex);
  return gDeniedGroups.count(group) == 0;
}

void FileManager::resetAppGroupGrants() {
  std::lock_guard lock(gMutex);
  gDeniedGroups.clear();
}

void FileManager::setWriteLimitForTesting(std::optional<std::uint64_t> bytes) {
  std::lock_guard lock(gLimitMutex);
  gWriteLimit = bytes;
}

void FileManager::resetForTesting() {
  resetAppGroupGrants();
  gFailNextExclude = false;
  setWriteLimitForTesting(std::nullopt);
}

}  // namespace foundation
