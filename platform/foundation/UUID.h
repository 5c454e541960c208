#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace foundation {

// A random (version 4) UUID.
class UUID {
 public:
  UUID();
  // None unless the text is 8-4-4-4-12 hex digits.
  static std::optional<UUID> fromString(const std::string& text);
  // Upper-case, like Foundation: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
  std::string uuidString() const;
  bool operator==(const UUID&) const = default;

 private:
  std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace foundation
