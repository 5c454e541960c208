#include "host/Host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "host/DeviceProfiles.h"
#include "host/Driver.h"
#include "host/DriverWatch.h"
#include "host/ReadableFile.h"
#include "platform/admob/AdSimulator.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/VipsStartup.h"
#include "platform/watchconnectivity/Session.h"

namespace tesvane::host {

namespace {

void printLine(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

// Seconds that work in flight may take to end once the user quits.
constexpr double kShutdownLimit = 1.0;

bool holdsResources(const std::filesystem::path& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder / "images", ec) &&
         std::filesystem::is_directory(folder / "strings", ec);
}

// The app's pictures and texts, wherever the host was started from: named by the environment, or beside the
// executable, under its install prefix, in the tree it was built from, or in the current folder.
void locateResources(const std::string& sourceDir) {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates;
  if (const char* named = std::getenv("TESVANE_RESOURCES"); named && *named) {
    candidates.emplace_back(named);
  } else if (const char* source = std::getenv("TESVANE_SOURCE_DIR"); source && *source) {
    candidates.push_back(fs::path(source) / "resources");
  } else {
    std::error_code ec;
    const fs::path executable = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
      candidates.push_back(executable.parent_path() / "resources");
      candidates.push_back(executable.parent_path().parent_path() / "share" / "tesvane" / "resources");
    }
    if (!sourceDir.empty()) candidates.push_back(fs::path(sourceDir) / "resources");
    candidates.push_back(fs::current_path(ec) / "resources");
  }
  for (const auto& folder : candidates) {
    if (!holdsResources(folder)) continue;
    foundation::Bundle::main().setResourcesRoot(fs::absolute(folder).lexically_normal().string());
    return;
  }
  std::string looked;
  for (const auto& folder : candidates) looked += (looked.empty() ? "" : ", ") + folder.string();
  printLine(stderr, "tesvane: the app's resources (pictures and texts) were not found in " + looked +
                        "; the app runs without them. Set TESVANE_RESOURCES to the folder that holds them.");
}

double systemNow() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}

bool Host::configure() {
  locateResources(options_.sourceDir);
  auto profile = DeviceProfiles::named(options_.device);
  if (!profile) {
    printLine(stderr, "tesvane: unknown device \"" + options_.device + "\"; the devices are:\n" +
                          DeviceProfiles::table());
    return false;
  }
  if (!options_.locale.empty()) {
    if (!foundation::Locale::isKnownIdentifier(options_.locale)) {
      printLine(stderr,
                "tesvane: unknown locale \"" + options_.locale +
                    "\"; give a language and region such as en_US or pt_BR (--list-locales lists them)");
      return false;
    }
    profile->localeIdentifier = options_.locale;
  }
  if (!options_.timeZone.empty()) {
    if (!foundation::TimeZone::withIdentifier(options_.timeZone)) {
      printLine(stderr, "tesvane: unknown time zone \"" + options_.timeZone + "\"");
      return false;
    }
    profile->timeZoneIdentifier = options_.timeZone;
  }
  if (!options_.script.empty() && options_.script != "-") {
    if (auto why = unreadableFileReason(options_.script)) {
      printLine(stderr, "tesvane: cannot read the script " + options_.script + ": " + *why);
      return false;
    }
  }
  // Every option is checked before anything is made on disk.
  if (!loadSettings()) return false;
  if (!loadDefaults()) return false;

  // The virtual clock starts at the real time, so release dates of the catalogue read as on a device.
  foundation::RunLoop::main().setVirtual(options_.virtualTime, systemNow());
  if (options_.clockOffset != 0) foundation::RunLoop::moveWallClock(options_.clockOffset);

  std::error_code ec;
  std::filesystem::create_directories(options_.home, ec);
  if (ec) {
    printLine(stderr, "tesvane: cannot create the home folder " + options_.home + ": " + ec.message());
    return false;
  }
  foundation::DeviceHome::configure(std::filesystem::absolute(options_.home).string(),
                                    options_.bundleIdentifier);

  uikit::Device::currentDevice().applyProfile(*profile);
  foundation::Locale::setCurrent(foundation::Locale(profile->localeIdentifier));
  // The device's language follows its region setting, as a person who picks one sets both.
  std::string language = profile->localeIdentifier;
  std::replace(language.begin(), language.end(), '_', '-');
  foundation::Locale::setPreferredLanguages(std::vector<std::string>{language});
  if (!profile->timeZoneIdentifier.empty()) {
    foundation::TimeZone::setDefault(foundation::TimeZone::withIdentifier(profile->timeZoneIdentifier));
  }
  applySettings();
  applyDefaults();
  return true;
}

bool Host::loadDefaults() {
  if (options_.defaults.empty()) return true;
  const auto& path = options_.defaults;
  if (path.find_first_not_of(" \t\r\n") != std::string::npos &&
      path[path.find_first_not_of(" \t\r\n")] == '{') {
    printLine(stderr, "tesvane: --defaults takes a file holding the JSON object, not the object itself");
    return false;
  }
  if (auto why = unreadableFileReason(path)) {
    printLine(stderr, "tesvane: cannot read the defaults file " + path + ": " + *why);
    return false;
  }
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = foundation::Value::fromJson(text);
  if (!parsed.value || !parsed.value->isDictionary()) {
    printLine(stderr, "tesvane: the defaults file " + path + " is not a JSON object of keys and values");
    return false;
  }
  for (const auto& [key, value] : parsed.value->dictionary()) {
    if (!value.isPropertyList()) {
      printLine(stderr, "tesvane: the defaults file " + path + " gives \"" + key + "\" no storable value");
      return false;
    }
  }
  defaults_ = parsed.value->dictionary();
  return true;
}

void Host::applyDefaults() {
  if (defaults_.empty()) return;
  auto& defaults = foundation::UserDefaults::standard();
  for (const auto& [key, value] : defaults_) defaults.setObject(value, key);
  defaults.synchronize();
  foundation::print("tesvane: " + std::to_string(defaults_.size()) + " user defaults set before the launch");
}

bool Host::loadSettings() {
  std::string path = options_.settings;
  if (path.empty()) path = HostSettings::defaultPath(options_.sourceDir);
  if (path.empty()) return true;
  if (auto why = unreadableFileReason(path)) {
    printLine(stderr, "tesvane: cannot read the settings file " + path + ": " + *why);
    return false;
  }
  auto loaded = HostSettings::load(path);
  if (!loaded) {
    printLine(stderr, "tesvane: cannot read the settings file " + path);
    return false;
  }
  settings_ = *loaded;
  return true;
}

void Host::applySettings() {
  auto& bundle = foundation::Bundle::main();
  for (const auto& [key, value] : settings_.values) bundle.setInfoValue(key, foundation::Value(value));
  // The server's env file names the remote-configuration document; the app reads it as a build setting.
  if (!settings_.remoteConfigURL.empty() && !settings_.values.count("RemoteConfigURL")) {
    bundle.setInfoValue("RemoteConfigURL", foundation::Value(settings_.remoteConfigURL));
  }
  // The reachability check looks up a host name; on this device that is the catalogue server's.
  if (!settings_.values.count("NetworkCheckHost")) {
    auto url = foundation::Url::parse(settings_.serverURL);
    if (auto host = url ? url->host() : std::nullopt; host && !host->empty()) {
      bundle.setInfoValue("NetworkCheckHost", foundation::Value(*host));
    }
  }
  // The connection notifier probes the same host.
  if (auto host = bundle.objectForInfoDictionaryKey("NetworkCheckHost"); host && host->isString()) {
    net::Reachability::setProbeHost(host->string());
  }
  if (!options_.homeScreen.empty()) bundle.setInfoValue("HomeScreen", foundation::Value(options_.homeScreen));
  // The simulated ad networks answer from the settings ("SimulatedAdFill", "SimulatedAdFillRate", ...);
  // without them nothing fills, so that scripted sessions see no ads unless they ask for them.
  admob::AdSimulator::shared().configureFromSettings();
  // Analytics go to local sinks here, which take any well-formed key; a real key comes from the settings
  // file.
  if (!settings_.values.count("AmplitudeApiKey")) {
    bundle.setInfoValue("AmplitudeApiKey", foundation::Value("0123456789abcdef0123456789abcdef"));
  }
  if (settings_.hasServer()) {
    parse::Parse::initializeWithConfiguration(settings_.applicationId, settings_.clientKey,
                                              settings_.serverURL);
  } else {
    foundation::print(
        "tesvane: no server settings (start one with: server/tesvane-server start); the catalogue stays "
        "empty");
  }
}

int Host::run(std::shared_ptr<uikit::ApplicationDelegate> delegate,
              std::shared_ptr<DriverExtension> commands) {
  // A device has its image decoders ready before the app starts; here the image library starts beside the
  // launch rather than inside the first decode on the main thread.
  std::jthread imagingStart([] { uikit::ensureVipsStarted(); });
  // The paired watch has the companion app freshly installed: it answers, with nothing to give yet.
  answerAsANewWatchApp(watchconnectivity::Session::defaultSession()->watch());
  auto& app = uikit::Application::sharedApplication();
  app.setDelegate(std::move(delegate));
  foundation::Value::Dictionary launchOptions;
  if (!options_.launchURL.empty()) {
    launchOptions[uikit::Application::launchOptionsURLKey] = options_.launchURL;
    foundation::print("tesvane: launched to open " + options_.launchURL);
  }
  app.launch(launchOptions.empty() ? foundation::Value() : foundation::Value(launchOptions));
  foundation::RunLoop::main().runUntilIdle();

  Driver driver([](const std::string& line) { printLine(stdout, line); },
                [](const std::string& line) { printLine(stderr, line); }, std::move(commands));
  int status = 0;
  if (options_.script.empty() || options_.script == "-") {
    // Standard input is the prompt, shown on a terminal: a mistyped command there must not end the session.
    status = driver.runPrompt(STDIN_FILENO, ::isatty(STDIN_FILENO) != 0);
  } else {
    // Checked by configure; it may still have gone since.
    int fd = ::open(options_.script.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      driver.setBaseDirectory(std::filesystem::path(options_.script).parent_path().string());
      status = driver.runScript(fd, options_.script);
      ::close(fd);
    } else {
      printLine(stderr, "tesvane: cannot read the script " + options_.script);
      status = 2;
    }
  }
  return finish(status);
}

int Host::finish(int status) {
  auto& app = uikit::Application::sharedApplication();
  auto& loop = foundation::RunLoop::main();
  app.terminate();
  loop.runUntilIdle();
  // Work in flight may wait for answers only the main loop would deliver: it gives up now, and the workers
  // end before the process's statics go.
  if (!loop.shutDown(kShutdownLimit)) {
    printLine(stderr, "tesvane: work still running a second after quitting; leaving without it");
    std::fflush(stdout);
    ::_exit(status);
  }
  // Tear the screens down while the notification centre still exists: the application object outlives it
  // among the process's statics.
  app.setDelegate(nullptr);
  return status;
}

}  // namespace tesvane::host
