#pragma once
#include <string>

namespace photos {

// Stands for an asset or album created in the running change, before it exists.
class ObjectPlaceholder {
 public:
  explicit ObjectPlaceholder(std::string localIdentifier) : localIdentifier_(std::move(localIdentifier)) {}
  const std::string& localIdentifier() const { return localIdentifier_; }

 private:
  std::string localIdentifier_;
};

}  // namespace photos
