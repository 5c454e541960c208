#pragma once
#include <memory>
#include <string>

#include "host/DriverCommand.h"

#include <optional>

#include "platform/uikit/Geometry.h"

namespace uikit {
class View;
}

namespace tesvane::host {

// Input the driver synthesizes on a view, timed on the run-loop clock. Each answers false with `error`
// set when the view cannot take that input. With `at` (key-window coordinates) the finger lands there, on
// whatever is hit there (`view`); without it, on the view where it shows.
class DriverGestures {
 public:
  using At = std::optional<uikit::Point>;
  static bool tap(const std::shared_ptr<uikit::View>& view, int taps, std::string& error, At at = {});
  static bool longPress(const std::shared_ptr<uikit::View>& view, std::string& error, At at = {});
  static bool forcePress(const std::shared_ptr<uikit::View>& view, std::string& error, At at = {});
  static bool swipe(const std::shared_ptr<uikit::View>& view, DriverCommand::Direction direction,
                    std::string& error, At at = {});
  static bool drag(const std::shared_ptr<uikit::View>& view, double value, std::string& error);
  // Into the given view, or the first responder when none is given.
  static bool type(const std::shared_ptr<uikit::View>& view, const std::string& text, std::string& error);
  // Taps the front-most enabled button of that title (a popup's or an alert's).
  static bool answer(const std::string& title, std::string& error);
};

}  // namespace tesvane::host
