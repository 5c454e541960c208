#pragma once

// Names of the analytics user properties.
namespace tesvane::FirUserProperties {

inline constexpr const char* downloads_count = "downloads_count";
inline constexpr const char* favorites_count = "favorites_count";

}  // namespace tesvane::FirUserProperties
