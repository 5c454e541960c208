// The Today widget's own process: its own container in the home, the app group shared with the app.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

#include "host/DeviceProfiles.h"
#include "host/DriverCommandParser.h"
#include "host/Host.h"
#include "host/HostSettings.h"
#include "host/QuitSignals.h"
#include "host/WidgetHostDelegate.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/ProcessHeap.h"
#include "platform/uikit/VipsStartup.h"

// Starts the Today widget on a simulated device. It sets up the shared heap, the image formats and
// the quit-signal handling. It then fills HostOptions from the command line, with the widget's
// bundle identifier and the checkout path derived from TESVANE_SOURCE_DIR. The options are handed
// to a Host, which is configured and then run with the widget's delegate and its driver command
// set. Exit codes: 0 after --list-commands, help or version; 2 for a bad command line or a failed
// configure; otherwise whatever the host's run returns.
int main(int argc, char** argv) {
  foundation::shareOneHeapAcrossThreads();
  uikit::useBuiltInImageFormatsOnly();
  tesvane::host::QuitSignals::install();
  tesvane::host::HostOptions options;
  // Set before parsing, so no command-line option can override the source folder.
  options.sourceDir = tesvane::host::HostSettings::runningCheckout(TESVANE_SOURCE_DIR);
  options.bundleIdentifier = "com.tesvane.app.widget";
  bool listCommands = false;

  CLI::App cli{
      "The Tesvane Today widget on a simulated device. Commands come from --script, or standard input; "
      "`tap img1` touches the left wallpaper and prints the link that opens the app (tesvane --open-url)."};
  // Sharing the app's home is what puts the widget in the same app group as the app.
  cli.add_option("--home", options.home, "device home folder (the app's, to share its app group)")
      ->capture_default_str();
  cli.add_option("--device", options.device, "device profile (see tesvane --list-devices)")
      ->capture_default_str();
  cli.add_option("--script", options.script,
                 "run the commands of FILE and stop at the first error; - is standard input, the prompt "
                 "that goes on after errors, as without --script");
  cli.add_flag("--virtual-time", options.virtualTime,
               "run on the virtual clock: time moves only with `wait`");
  cli.add_option("--settings", options.settings,
                 "build settings file (KEY=VALUE); default: the local server's env file");
  cli.add_option("--locale", options.locale, "locale identifier instead of the profile's (en_US)");
  cli.add_option("--time-zone", options.timeZone, "time zone instead of the machine's");
  cli.add_flag("--list-commands", listCommands, "print the driver commands and exit");
  cli.set_version_flag("--version", std::string("tesvane-widget ") + TESVANE_VERSION);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // cli.exit prints the help, the version or the error message; a zero result (help or version)
    // exits 0, and any real parse error exits 2.
    return cli.exit(e) == 0 ? 0 : 2;
  }
  // Checked before the Host is built, so listing commands never touches the home folder or the
  // settings.
  if (listCommands) {
    std::cout << tesvane::host::DriverCommandParser::usage();
    return 0;
  }
  tesvane::host::Host host(options);
  // A host that cannot be configured exits 2, the same code as a bad command line.
  if (!host.configure()) return 2;
  return host.run(std::make_shared<tesvane::host::WidgetHostDelegate>(),
                  std::make_shared<tesvane::host::WidgetDriverCommands>());
}
