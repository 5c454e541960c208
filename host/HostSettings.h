#pragma once
#include <map>
#include <optional>
#include <string>

namespace tesvane::host {

// Build settings of the app (server address, application id, client key, ...), read from a KEY=VALUE file:
// by default the local server's env file. Keys that hold server secrets (master key, passwords) are never
// taken in: the app must not hold them.
class HostSettings {
 public:
  std::string serverURL;
  std::string applicationId;
  std::string clientKey;
  std::string mediaURL;
  std::string remoteConfigURL;
  // Every accepted key with its value, for the bundle's info dictionary.
  std::map<std::string, std::string> values;
  // Where the settings came from ("" when none were found).
  std::string path;

  bool hasServer() const { return !serverURL.empty() && !applicationId.empty(); }

  // Reads `text`; malformed lines are reported through `warn` with their line number and skipped.
  static HostSettings parse(const std::string& text, const std::string& path = "",
                            void (*warn)(const std::string&) = nullptr);
  // Reads a file; none when it cannot be read.
  static std::optional<HostSettings> load(const std::string& path);
  // The default file: $TESVANE_SERVER_DATA/env, else <source>/server/.data/env, when it exists and was
  // written by the server of the folder it lies in (not copied along from another checkout's).
  static std::string defaultPath(const std::string& sourceDir);

  static bool isSecretKey(const std::string& key);

  // The checkout an executable runs from: the nearest folder above it that holds the demo's settings and the
  // local server, so a copied or moved tree reads its own; else `builtFrom`, the folder it was built from.
  static std::string checkoutOf(const std::string& executable, const std::string& builtFrom);
  // The same for this process's own executable.
  static std::string runningCheckout(const std::string& builtFrom);

  // The app's own settings (ad units, the simulated networks' fill) for a run by hand: those of the demo,
  // <source>/host/demo/settings.json, unless $TESVANE_SETTINGS names a file (or is set empty: none). Sets the
  // variable, which the bundle reads, and answers the file in use ("" for none).
  static std::string useDemoAppSettingsUnlessSet(const std::string& sourceDir);
};

}  // namespace tesvane::host
