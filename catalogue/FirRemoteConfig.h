#pragma once
#include <cstdint>

// Remote-configuration keys read by the screens and their built-in defaults, each default beside its key.
namespace tesvane::FirRemoteConfig {

namespace Keys {
inline constexpr const char* ads_banner_reload = "ads_banner_reload";
inline constexpr const char* ads_native_step = "ads_native_step";
inline constexpr const char* ads_inter_timeout = "ads_inter_timeout";
inline constexpr const char* ads_banner_position = "ads_banner_position";
inline constexpr const char* ads_inter_downloads = "ads_inter_downloads";
inline constexpr const char* ads_inter_swipe_step = "ads_inter_swipe_step";
inline constexpr const char* onboarding_disable_skip = "onboarding_disable_skip";
inline constexpr const char* onboarding_start_delay = "onboarding_start_delay";
inline constexpr const char* inter_show_after_close_wallpaper = "inter_show_after_close_wallpaper";
}  // namespace Keys

// "ads_banner_position" is a text and has no integer default.
namespace DefaultStates {
inline constexpr std::int64_t ads_banner_reload = 40;
inline constexpr std::int64_t ads_native_step = 4;
inline constexpr std::int64_t ads_inter_timeout = 20;
inline constexpr std::int64_t ads_inter_downloads = 3;
inline constexpr std::int64_t ads_inter_swipe_step = 30;
inline constexpr std::int64_t onboarding_disable_skip = 0;
inline constexpr std::int64_t onboarding_start_delay = 0;
inline constexpr std::int64_t inter_show_after_close_wallpaper = 0;
}  // namespace DefaultStates

}  // namespace tesvane::FirRemoteConfig
