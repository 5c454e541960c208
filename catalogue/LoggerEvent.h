#pragma once
#include <string>

namespace tesvane {

// The event vocabulary of the event analytics; the raw value (the case name) is the event name sent.
enum class LoggerEvent {
  launchFirstTime = 0,
  sessionStart = 1,
  ad_tracking_popup_shown = 2,
  ad_tracking_popup_pressed = 3,
  first_onboarding_page_shown = 4,
  press_next_on_first_onboarding_page = 5,
  second_onboarding_page_shown = 6,
  press_next_on_second_onboarding_page = 7,
  wallpaper_swipe = 16,
  wallpaper_shown = 17,
  wallpaper_save = 18,
  wallpaper_added_to_favorite = 19,
  category_changed = 20,
  secret_wallpaper_overlay_shown = 21,
  press_button_unlock_secret_wallpaper = 22,
  secret_wallpaper_unlock_successfully = 23,
  media_custom_popup_shown = 24,
  media_custom_popup_close = 25,
  media_custom_popup_ok = 26,
  media_system_popup_shown = 27,
  media_system_popup_pressed = 28,
  push_custom_popup_shown = 30,
  push_custom_popup_close = 31,
  push_custom_popup_ok = 32,
  push_system_popup_shown = 33,
  push_system_popup_pressed = 34,
  interstitial_shown = 35,
  ad_click = 36,
  close_ad = 37,
};

// The raw value: the event name.
std::string rawValue(LoggerEvent event);

}  // namespace tesvane
