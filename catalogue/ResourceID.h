/*
 * Names the remote configuration keys as an enum and maps each case to its key text. rawValue
 * switches over every case and returns a string_view of a string literal, so the text lasts for
 * the whole program and never needs copying. Because it is constexpr, it can also run at compile
 * time. ResourceManager uses this text both as the lookup key and as the fallback value.
 */
#pragma once
#include <string_view>

namespace tesvane {

// Remote text keys read through ResourceManager; each case's raw value is its own name.
enum class ResourceID {
  onboard_v2_screen1_title,
  onboard_v2_screen1_text,
  onboard_v2_screen1_button,
  onboard_v2_screen1_background,
  onboard_v2_screen2_title,
  onboard_v2_screen2_text,
  onboard_v2_screen2_button,
  onboard_v2_screen2_background,
  secret_wallpaper_text,
  secret_wallpaper_title,
  privacy_policy_link,
  terms_of_use_link,
  admob_banner,
  admob_interstitial,
  admob_reward,
};

// The key text of a case.
constexpr std::string_view rawValue(ResourceID id) {
  switch (id) {
    case ResourceID::onboard_v2_screen1_title:
      return "onboard_v2_screen1_title";
    case ResourceID::onboard_v2_screen1_text:
      return "onboard_v2_screen1_text";
    case ResourceID::onboard_v2_screen1_button:
      return "onboard_v2_screen1_button";
    case ResourceID::onboard_v2_screen1_background:
      return "onboard_v2_screen1_background";
    case ResourceID::onboard_v2_screen2_title:
      return "onboard_v2_screen2_title";
    case ResourceID::onboard_v2_screen2_text:
      return "onboard_v2_screen2_text";
    case ResourceID::onboard_v2_screen2_button:
      return "onboard_v2_screen2_button";
    case ResourceID::onboard_v2_screen2_background:
      return "onboard_v2_screen2_background";
    case ResourceID::secret_wallpaper_text:
      return "secret_wallpaper_text";
    case ResourceID::secret_wallpaper_title:
      return "secret_wallpaper_title";
    case ResourceID::privacy_policy_link:
      return "privacy_policy_link";
    case ResourceID::terms_of_use_link:
      return "terms_of_use_link";
    case ResourceID::admob_banner:
      return "admob_banner";
    case ResourceID::admob_interstitial:
      return "admob_interstitial";
    case ResourceID::admob_reward:
      return "admob_reward";
  }
  // Reached only for a value outside the listed cases, such as one cast from an integer. The
  // switch has no default, so a new case without its own return lets compilers warn about the
  // unhandled value.
  return "";
}

}  // namespace tesvane
