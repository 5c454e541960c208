#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tesvane::host {

// One driver input or output request, as read from a script line or the prompt.
struct DriverCommand {
  enum class Kind {
    Tap,
    DoubleTap,
    LongPress,
    ForcePress,
    Swipe,
    Drag,
    Type,
    Answer,
    OpenUrl,
    QuickAction,
    Background,
    Foreground,
    Rotate,
    Wait,
    Network,
    Clock,
    Screen,
    ExpectScreen,
    Defaults,
    Photos,
    Events,
    Log,
    DisplayMode,
    WidgetUpdate,
    MemoryWarning,
    WidgetLinks,
    Ads,
    Push,
    PushPrompt,
    Notifications,
    Help,
    Quit,
    Tutorial,
    NativeAd,
    Watch,
  };

  // How a command names a view: its accessibility id, a path of tags (each found under the previous one,
  // from the key window), or a point in window coordinates.
  struct Target {
    enum class Kind { None, AccessibilityId, TagPath, Point };
    Kind kind = Kind::None;
    std::string accessibilityId;
    std::vector<std::int64_t> tags;
    double x = 0;
    double y = 0;

    std::string description() const;
    bool operator==(const Target&) const = default;
  };

  enum class Direction { Left, Right, Up, Down };
  enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

  Kind kind = Kind::Help;
  Target target;
  // Typed text, alert button title, URL, quick-action type, expected-dump file, stand-in name, push payload
  // file, prompt answer.
  std::string text;
  // Slider value, seconds to wait, or seconds to move the device clock by.
  double number = 0;
  Direction direction = Direction::Left;
  Orientation orientation = Orientation::Portrait;
  // Network on/off; the widget's display mode: expanded (on) or compact.
  bool on = false;
  // The widget's largest size for a display mode; 0 = the host's default.
  double width = 0;
  double height = 0;

  bool operator==(const DriverCommand&) const = default;
};

}  // namespace tesvane::host
