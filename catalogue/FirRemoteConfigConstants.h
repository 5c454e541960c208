/*
 * Names and built-in defaults of the catalogue's remote switches. They are static functions of a
 * class that cannot be instantiated, with each key function beside its default.
 */
#pragma once
#include <cstdint>

namespace tesvane {

// Remote keys and defaults read by the catalogue's own switches.
class FirRemoteConfigConstants {
 public:
  // Only static members; no instance is ever made.
  FirRemoteConfigConstants() = delete;

  static const char* ads_disabled_key() { return "ads_disabled"; }
  static std::int64_t ads_disabled_default() { return 0; }
  static const char* ads_inter_category_timeout_key() { return "ads_inter_category_timeout"; }
  static std::int64_t ads_inter_category_timeout_default() { return 40; }
  static const char* load_threads_key() { return "load_threads"; }
  static std::int64_t load_threads_default() { return 4; }
  static const char* secret_wallpaper_key() { return "secret_wallpaper"; }
  static std::int64_t secret_wallpaper_default() { return 1; }
  static const char* early_access_items_key() { return "early_access_items"; }
  static std::int64_t early_access_items_default() { return 3; }
  // The two link keys have no built-in default here.
  static const char* url_privacy() { return "privacy_policy_link"; }
  static const char* url_eula() { return "terms_of_use_link"; }
};

}  // namespace tesvane
