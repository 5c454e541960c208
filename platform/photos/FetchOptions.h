#pragma once
#include <optional>
#include <string>

namespace photos {

// A fetch filter. Only what the app asks for is understood: a title equal to a text.
class Predicate {
 public:
  // "title = %@" or "title == %@" with its argument; any other format is a programming error.
  static Predicate predicateWithFormat(const std::string& format, const std::string& argument);
  const std::string& title() const { return title_; }

 private:
  explicit Predicate(std::string title) : title_(std::move(title)) {}
  std::string title_;
};

struct FetchOptions {
  std::optional<Predicate> predicate;
};

}  // namespace photos
