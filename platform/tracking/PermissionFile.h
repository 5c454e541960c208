#pragma once
#include <string>

namespace tracking {

// A permission answer kept per installation (in the container of the running executable), as the system
// keeps the user's answers across launches.
class PermissionFile {
 public:
  explicit PermissionFile(std::string name) : name_(std::move(name)) {}
  // The stored raw status, or `fallback` when none (or an unreadable one) is stored.
  int read(int fallback, int maximum) const;
  void write(int status) const;
  void remove() const;

 private:
  std::string path() const;
  std::string name_;
};

}  // namespace tracking
