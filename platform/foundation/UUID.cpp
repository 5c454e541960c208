/*
 * Generates random version 4 UUIDs and converts them to and from the 8-4-4-4-12 hex text, with the
 * sixteen bytes stored in the order they are written.
 */
#include "platform/foundation/UUID.h"

#include <cctype>

#include "platform/foundation/Random.h"

namespace foundation {

UUID::UUID() {
  // Two 64-bit random draws fill the 16 bytes, lowest byte of each draw first.
  for (std::size_t i = 0; i < bytes_.size(); i += 8) {
    std::uint64_t r = Random::uniform(~0ull);
    for (std::size_t j = 0; j < 8; ++j) bytes_[i + j] = static_cast<std::uint8_t>(r >> (8 * j));
  }
  bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0f) | 0x40);  // version 4
  bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3f) | 0x80);  // RFC 4122 variant
}

std::optional<UUID> UUID::fromString(const std::string& text) {
  if (text.size() != 36) return std::nullopt;
  // The random bytes of out are all overwritten, since the 32 digits fill all 16 bytes.
  UUID out;
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Positions 8, 13, 18 and 23 must hold dashes; every other position starts a two-digit pair,
    // and hex in either case is accepted.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    int hi = hex(text[i]), lo = hex(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.bytes_[byte++] = static_cast<std::uint8_t>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

std::string UUID::uuidString() const {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Dashes go before bytes 4, 6, 8 and 10, giving the 8-4-4-4-12 groups.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += digits[bytes_[i] >> 4];
    out += digits[bytes_[i] & 0x0f];
  }
  return out;
}

}  // namespace foundation
