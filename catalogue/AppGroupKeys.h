#pragma once

namespace tesvane::appgroup {

// The suite the app shares with its widget, and the keys both sides read and write there.
inline constexpr const char* kSuite = "group.tesvane.widget";
// Set by the widget whenever it loads: the widget is installed.
inline constexpr const char* kWidgetKey = "kWidgetKey";
// The ids of the secret wallpapers the user has unlocked.
inline constexpr const char* kShowedRewardArray = "showedRewardArray";

}  // namespace tesvane::appgroup
