// The application inside the Linux host.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/AppDelegate.h"
#include "host/AppDriverCommands.h"
#include "host/DeviceProfiles.h"
#include "host/DriverCommandParser.h"
#include "host/Host.h"
#include "host/HostSettings.h"
#include "host/QuitSignals.h"
#include "platform/foundation/ConsoleLevels.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/ProcessHeap.h"
#include "platform/uikit/VipsStartup.h"

int main(int argc, char** argv) {
  // These process-wide setups run before any option is parsed and before any app code, so
  // everything after them sees them already in place.
  foundation::shareOneHeapAcrossThreads();
  uikit::useBuiltInImageFormatsOnly();
  tesvane::host::QuitSignals::install();
  tesvane::host::HostOptions options;
  // The checkout is resolved from the compile-time source folder. The demo settings are later
  // looked up from this folder.
  options.sourceDir = tesvane::host::HostSettings::runningCheckout(TESVANE_SOURCE_DIR);
  std::string clock;
  bool listDevices = false;
  bool listCommands = false;
  bool listLocales = false;

  CLI::App cli{
      "Tesvane on a simulated device. Commands come from --script, or standard input (a prompt on a "
      "terminal); `help` lists them."};
  cli.add_option("--home", options.home, "device home folder")->capture_default_str();
  cli.add_option("--device", options.device, "device profile (see --list-devices)")->capture_default_str();
  cli.add_option("--script", options.script,
                 "run the commands of FILE and stop at the first error; - is standard input, the prompt "
                 "that goes on after errors, as without --script");
  cli.add_flag("--virtual-time", options.virtualTime,
               "run on the virtual clock: time moves only with `wait`");
  cli.add_option("--clock", clock, "set the device clock ahead or back from the start: +30d, -2h, +90s");
  cli.add_option("--settings", options.settings,
                 "build settings file (KEY=VALUE); default: the local server's env file");
  cli.add_option("--locale", options.locale, "locale identifier instead of the profile's (en_US)");
  cli.add_option("--time-zone", options.timeZone, "time zone instead of the machine's");
  cli.add_option("--open-url", options.launchURL,
                 "launch to open URL (a link from the widget or another app)");
  cli.add_option("--home-screen", options.homeScreen, "the home screen: the full-screen pager or the grid")
      ->check(CLI::IsMember({"pager", "grid"}));
  cli.add_option("--defaults", options.defaults,
                 "FILE holding a JSON object of user defaults set before the launch (settings a returning "
                 "user chose), e.g. {\"kAutoHideTheCounter\": false}");
  bool verbose = false;
  cli.add_flag("--verbose", verbose,
               "also show the app's developer lines (state traces); warnings and errors always show");
  cli.add_flag("--list-devices", listDevices, "print the device profiles and exit");
  cli.add_flag("--list-commands", listCommands, "print the driver commands and exit");
  cli.add_flag("--list-locales", listLocales, "print the locale identifiers --locale takes and exit");
  cli.set_version_flag("--version", std::string("tesvane ") + TESVANE_VERSION);
  // Help and version also come back as a `CLI::ParseError` whose `exit` returns 0. Any other parse
  // error maps to exit code 2.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version end well; every option error, unknown options included, is a usage error.
    return cli.exit(e) == 0 ? 0 : 2;
  }

  // The listing flags are checked in this order, and the first one set prints and exits 0 before
  // any clock, settings or host work. If several are given, only the first one in this order runs.
  if (listDevices) {
    std::cout << tesvane::host::DeviceProfiles::table();
    return 0;
  }
  if (listCommands) {
    std::cout << tesvane::host::DriverCommandParser::usage();
    return 0;
  }
  if (listLocales) {
    for (const auto& identifier : foundation::Locale::availableLocaleIdentifiers())
      std::cout << identifier << "\n";
    return 0;
  }
  // `--clock` goes through the driver's own `clock` command parser, so it follows the same
  // grammar. For example, `+30d` is parsed as `clock +30d`, and the parsed number becomes the
  // start offset. A parse failure exits 2, like any other usage error.
  if (!clock.empty()) {
    auto parsed = tesvane::host::DriverCommandParser::parse("clock " + clock);
    if (!parsed.command) {
      std::cerr << "tesvane: --clock: " << parsed.error << "\n";
      return 2;
    }
    options.clockOffset = parsed.command->number;
  }
  // The console level is set before the host is built, so lines printed during configuration
  // already obey `--verbose`.
  foundation::setVerboseConsole(verbose);
  // By hand the app runs with the demo's own settings (ad units, simulated fill) unless TESVANE_SETTINGS
  // names another file, or is set empty for none.
  tesvane::host::HostSettings::useDemoAppSettingsUnlessSet(options.sourceDir);
  tesvane::host::Host host(options);
  // Configuration failures exit 2, the same code as bad command-line options.
  if (!host.configure()) return 2;
  // The host's run result becomes the process exit code. The app's delegate and driver commands
  // are passed here, and the host owns them through shared pointers.
  return host.run(std::make_shared<tesvane::AppDelegate>(),
                  std::make_shared<tesvane::host::AppDriverCommands>());
}
