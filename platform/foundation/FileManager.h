#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace foundation {

struct FileAttributes {
  std::uint64_t size = 0;
  Date modificationDate;
  bool isDirectory = false;
};

// File operations on the device home. Failures come back as an Error (domain "NSCocoaErrorDomain"), never
// thrown; "ok" is an empty optional.
class FileManager {
 public:
  static FileManager& defaultManager();

  std::string documentsDirectory() const;
  std::string cachesDirectory() const;
  std::string temporaryDirectory() const;
  std::string libraryDirectory() const;
  // AppGroup/<group> of the device home; none when the device profile does not grant the group.
  std::optional<std::string> containerURLForSecurityApplicationGroupIdentifier(
      const std::string& group) const;

  bool fileExistsAtPath(const std::string& path) const;
  bool fileExistsAtPath(const std::string& path, bool& isDirectory) const;
  // Atomic rename; fails when the destination exists.
  std::optional<Error> moveItemAtPath(const std::string& from, const std::string& to) const;
  std::optional<Error> copyItemAtPath(const std::string& from, const std::string& to) const;
  // Removes a file or a whole folder; fails when nothing is there.
  std::optional<Error> removeItemAtPath(const std::string& path) const;
  std::optional<Error> createDirectory(const std::string& path,
                                       bool withIntermediateDirectories = true) const;
  // Entry names in name order; none when the path is not a readable folder.
  std::optional<std::vector<std::string>> contentsOfDirectory(const std::string& path) const;
  std::optional<FileAttributes> attributes(const std::string& path) const;
  // Bytes of every regular file under the folder (0 when absent).
  std::uint64_t directorySize(const std::string& path) const;

  std::optional<Data> contentsAtPath(const std::string& path) const;
  // Temporary file in the same folder, then rename: readers see the old or the new content, never a part.
  std::optional<Error> writeAtomically(const Data& bytes, const std::string& path) const;
  std::optional<Error> writeAtomically(const std::string& text, const std::string& path) const;
  // Adds a record at the end, whole or not at all (a failed write is cut back), flushed to the disk.
  // Appenders and takeAll of one path exclude each other, so a record never lands in a file being taken.
  std::optional<Error> appendWhole(const std::string& text, const std::string& path) const;
  // Everything appended so far, and the file is gone; none when there is no file.
  std::optional<std::string> takeAll(const std::string& path) const;

  // Marks a file or folder as not backed up (an extended attribute, or a record in the home when the file
  // system has none).
  std::optional<Error> setExcludedFromBackup(const std::string& path, bool excluded = true);
  bool isExcludedFromBackup(const std::string& path) const;

  // Test hooks.
  void failNextExclude();
  // Writes of writeAtomically and appendWhole fail as on a full disk once this many bytes have been written
  // (none: off).
  void setWriteLimitForTesting(std::optional<std::uint64_t> bytes);
  void setAppGroupGranted(const std::string& group, bool granted);
  bool isAppGroupGranted(const std::string& group) const;
  void resetAppGroupGrants();
  // Grants every app group again and clears failNextExclude.
  void resetForTesting();

 private:
  FileManager() = default;
};

}  // namespace foundation
