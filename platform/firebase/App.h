#pragma once

namespace firebase {

// The analytics/remote-configuration client as a whole. `configure` reads the build settings (remote-config
// document address) once; later calls do nothing.
class App {
 public:
  static void configure();
  static bool isConfigured();
  // Test hook: forget the configuration (a new process).
  static void resetForTesting();
};

}  // namespace firebase
