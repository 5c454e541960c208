#pragma once
#include <functional>
#include <optional>
#include <string>

#include "host/DriverCommand.h"

namespace tesvane::host {

// The commands only one executable knows (the app's screens, the widget's display modes): each executable
// hands its own to the driver, so the driver itself links no screen.
class DriverExtension {
 public:
  using Sink = std::function<void(const std::string&)>;
  virtual ~DriverExtension() = default;
  // Runs `command` when it is one of this executable's: whether it went well (`error` set when not); none
  // when the command is not one of them.
  virtual std::optional<bool> execute(const DriverCommand& command, const Sink& out, std::string& error) = 0;
};

}  // namespace tesvane::host
