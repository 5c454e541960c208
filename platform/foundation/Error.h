#pragma once
#include <string>

namespace foundation {

// Failures are reported through completions, never thrown across the platform API.
struct Error {
  std::string domain;
  long code = 0;
  std::string localizedDescription;

  bool operator==(const Error&) const = default;
};

}  // namespace foundation
