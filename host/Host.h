#pragma once
#include <memory>
#include <string>

#include "host/DriverExtension.h"
#include "host/HostOptions.h"
#include "host/HostSettings.h"
#include "platform/foundation/Value.h"

namespace uikit {
class ApplicationDelegate;
}

namespace tesvane::host {

// Runs the app like a device: a device home, a device profile, the run loop on the real or the virtual
// clock, the build settings, the application delegate's launch, then the driver's input.
class Host {
 public:
  explicit Host(HostOptions options);

  // Everything before the launch; nothing is made on disk before every option has been checked. False
  // (printed) when an option cannot be used.
  bool configure();
  // Launches the delegate and runs the driver until the input ends, then ends the app in order (see
  // finish). The process exit status.
  // `commands`: the driver commands only this executable knows.
  int run(std::shared_ptr<uikit::ApplicationDelegate> delegate,
          std::shared_ptr<DriverExtension> commands = nullptr);

  const HostSettings& settings() const { return settings_; }

 private:
  // The app terminates, work in flight gives up, the workers end, the screens go. Leaves the process at once
  // (without static destructors) when work is still running after a second. Returns `status`.
  static int finish(int status);
  bool loadSettings();
  void applySettings();
  bool loadDefaults();
  void applyDefaults();
  HostOptions options_;
  HostSettings settings_;
  foundation::Value::Dictionary defaults_;
};

}  // namespace tesvane::host
