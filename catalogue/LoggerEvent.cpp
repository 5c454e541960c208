/*
 * Turns each analytics event value into the name sent with it. The sent name is the enumerator's
 * own spelling, produced by a macro for each case, so renaming an enumerator renames the event.
 */
#include "catalogue/LoggerEvent.h"

namespace tesvane {

// The macro stringises the case name, so wallpaper_swipe is sent as "wallpaper_swipe"; a new
// enumerator must be added here as well, or it falls through to the end.
std::string rawValue(LoggerEvent event) {
  switch (event) {
#define TESVANE_LOGGER_EVENT(name) \
  case LoggerEvent::name:          \
    return #name;
    TESVANE_LOGGER_EVENT(launchFirstTime)
    TESVANE_LOGGER_EVENT(sessionStart)
    TESVANE_LOGGER_EVENT(ad_tracking_popup_shown)
    TESVANE_LOGGER_EVENT(ad_tracking_popup_pressed)
    TESVANE_LOGGER_EVENT(first_onboarding_page_shown)
    TESVANE_LOGGER_EVENT(press_next_on_first_onboarding_page)
    TESVANE_LOGGER_EVENT(second_onboarding_page_shown)
    TESVANE_LOGGER_EVENT(press_next_on_second_onboarding_page)
    TESVANE_LOGGER_EVENT(wallpaper_swipe)
    TESVANE_LOGGER_EVENT(wallpaper_shown)
    TESVANE_LOGGER_EVENT(wallpaper_save)
    TESVANE_LOGGER_EVENT(wallpaper_added_to_favorite)
    TESVANE_LOGGER_EVENT(category_changed)
    TESVANE_LOGGER_EVENT(secret_wallpaper_overlay_shown)
    TESVANE_LOGGER_EVENT(press_button_unlock_secret_wallpaper)
    TESVANE_LOGGER_EVENT(secret_wallpaper_unlock_successfully)
    TESVANE_LOGGER_EVENT(media_custom_popup_shown)
    TESVANE_LOGGER_EVENT(media_custom_popup_close)
    TESVANE_LOGGER_EVENT(media_custom_popup_ok)
    TESVANE_LOGGER_EVENT(media_system_popup_shown)
    TESVANE_LOGGER_EVENT(media_system_popup_pressed)
    TESVANE_LOGGER_EVENT(push_custom_popup_shown)
    TESVANE_LOGGER_EVENT(push_custom_popup_close)
    TESVANE_LOGGER_EVENT(push_custom_popup_ok)
    TESVANE_LOGGER_EVENT(push_system_popup_shown)
    TESVANE_LOGGER_EVENT(push_system_popup_pressed)
    TESVANE_LOGGER_EVENT(interstitial_shown)
    TESVANE_LOGGER_EVENT(ad_click)
    TESVANE_LOGGER_EVENT(close_ad)
#undef TESVANE_LOGGER_EVENT
  }
  // Reached only for a value outside the listed enumerators, such as one cast from 8, which the
  // enum's numbering skips.
  return "";
}

}  // namespace tesvane
