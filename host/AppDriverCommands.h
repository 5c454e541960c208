#pragma once
#include "host/DriverExtension.h"

namespace tesvane::host {

// The app's own driver commands: `tutorial` and `native-ad`, laid over the screen in front.
class AppDriverCommands : public DriverExtension {
 public:
  std::optional<bool> execute(const DriverCommand& command, const Sink& out, std::string& error) override;
};

}  // namespace tesvane::host
