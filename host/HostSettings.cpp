/*
 * Reads KEY=VALUE settings text into a HostSettings and works out which settings file and checkout
 * a run should use. Keys that look like server secrets are dropped while parsing, before anything
 * is stored. `parse` does all the reading: `load` and the folder check both pass a file's whole
 * text through it. `defaultPath` chooses the env file from $TESVANE_SERVER_DATA or the source tree
 * and rejects one whose TESVANE_SERVER_DATA names a different folder. `checkoutOf` walks up from
 * an executable to the nearest checkout, and `useDemoAppSettingsUnlessSet` sets TESVANE_SETTINGS
 * for the whole process, so it affects everything that reads that variable later.
 */
#include "host/HostSettings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Console.h"

namespace tesvane::host {

namespace {

// Strips blanks, tabs and carriage returns from both ends, so CRLF files parse like LF ones. An
// all-blank line gives "", and "  A=1\r" gives "A=1".
std::string trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A key is ASCII letters, digits and underscores only, so "MY KEY=1" or "=1" fails. The cast to
// unsigned char keeps isalnum defined for bytes above 127.
bool validKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  }
  return true;
}

}  // namespace

// Matches a substring anywhere in the key, case-sensitively: "PARSE_MASTER_KEY" and "DB_PASSWORD"
// count as secret, but a lower-case "password" does not.
bool HostSettings::isSecretKey(const std::string& key) {
  for (const char* word : {"MASTER", "PASSWORD", "SECRET", "DATABASE_URI"}) {
    if (key.find(word) != std::string::npos) return true;
  }
  return false;
}

HostSettings HostSettings::parse(const std::string& text, const std::string& path,
                                 void (*warn)(const std::string&)) {
  HostSettings s;
  s.path = path;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    // Drops a shell "export " prefix (7 characters), so a file written for `source` parses the
    // same way.
    if (t.rfind("export ", 0) == 0) t = trim(t.substr(7));
    auto eq = t.find('=');
    // A line without "=" gets an empty key, which validKey rejects, so the line is warned about
    // rather than stored.
    std::string key = eq == std::string::npos ? "" : trim(t.substr(0, eq));
    if (!validKey(key)) {
      if (warn)
        warn("settings " + (path.empty() ? "" : path + " ") + "line " + std::to_string(number) +
             ": not KEY=VALUE, skipped");
      continue;
    }
    // `eq` is valid here because a missing "=" was already rejected. The value is everything after
    // the first "=", so "A=b=c" gives key A and value "b=c".
    std::string value = trim(t.substr(eq + 1));
    // Removes one matching pair of outer quotes, so "\"x y\"" becomes x y. A lone quote or a
    // mismatched pair stays as written, and there is no escape handling.
    if (value.size() >= 2 &&
        ((value.front() == '"' && value.back() == '"') || (value.front() == '\'' && value.back() == '\''))) {
      value = value.substr(1, value.size() - 2);
    }
    if (isSecretKey(key)) continue;
    // A key that appears twice keeps its last value.
    s.values[key] = value;
  }
  // A missing key gives "", so hasServer() is false rather than a lookup failing.
  auto get = [&](const char* key) {
    auto it = s.values.find(key);
    return it == s.values.end() ? std::string() : it->second;
  };
  s.serverURL = get("TESVANE_SERVER_URL");
  s.applicationId = get("TESVANE_APP_ID");
  s.clientKey = get("TESVANE_CLIENT_KEY");
  s.mediaURL = get("TESVANE_MEDIA_URL");
  s.remoteConfigURL = get("TESVANE_REMOTE_CONFIG_URL");
  // The legal pages and the developer's apps page the server keeps beside its media, unless the file names
  // others.
  if (!s.mediaURL.empty()) {
    s.values.try_emplace("PrivacyPolicyURL", s.mediaURL + "/legal/privacy.html");
    s.values.try_emplace("TermsOfUseURL", s.mediaURL + "/legal/terms.html");
    s.values.try_emplace("DeveloperAppsURL", s.mediaURL + "/legal/developer.html");
  }
  return s;
}

std::optional<HostSettings> HostSettings::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return parse(buffer.str(), path, [](const std::string& line) { foundation::print(line); });
}

namespace {

// An env file names the data folder of the server that wrote it: one copied along with a checkout names the
// original's, whose server this checkout must not use.
bool writtenForItsFolder(const std::string& path) {
  namespace fs = std::filesystem;
  // A file that cannot be read gives empty text and therefore no TESVANE_SERVER_DATA, and it is
  // accepted.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const auto settings = HostSettings::parse(text.str());
  const auto named = settings.values.find("TESVANE_SERVER_DATA");
  if (named == settings.values.end() || named->second.empty()) return true;
  std::error_code ec;
  // Resolves symlinks and ".." where the path exists, falling back to the raw path on error. The
  // trailing "" adds a separator, so "/a/b" and "/a/b/" compare equal.
  const auto canonical = [&](const fs::path& p) {
    auto c = fs::weakly_canonical(p, ec);
    return (ec ? p : c).lexically_normal() / "";
  };
  if (canonical(named->second) == canonical(fs::path(path).parent_path())) return true;
  foundation::print(
      "tesvane: " + path + " is the env file of the server of " + named->second +
      " (a copied checkout): not used; start this checkout's own with server/tesvane-server start");
  return false;
}

}  // namespace

// An env file under $TESVANE_SERVER_DATA that belongs to another folder gives "" with no fall back
// to the source tree. The source tree is tried only when that file does not exist.
std::string HostSettings::defaultPath(const std::string& sourceDir) {
  std::error_code ec;
  if (const char* data = std::getenv("TESVANE_SERVER_DATA"); data && *data) {
    std::string p = std::string(data) + "/env";
    if (std::filesystem::exists(p, ec)) return writtenForItsFolder(p) ? p : std::string();
  }
  std::string p = sourceDir + "/server/.data/env";
  if (std::filesystem::exists(p, ec) && writtenForItsFolder(p)) return p;
  return {};
}

std::string HostSettings::checkoutOf(const std::string& executable, const std::string& builtFrom) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Starts at the executable's own folder. The loop ends at the root, whose parent is itself, or
  // when a relative path runs out.
  for (fs::path folder = fs::path(executable).parent_path(); !folder.empty(); folder = folder.parent_path()) {
    if (fs::is_regular_file(folder / "host/demo/settings.json", ec) &&
        fs::is_regular_file(folder / "server/tesvane-server", ec))
      return folder.string();
    if (folder == folder.parent_path()) break;
  }
  return builtFrom;
}

std::string HostSettings::runningCheckout(const std::string& builtFrom) {
  std::error_code ec;
  // Relies on Linux /proc; if the link cannot be read, the answer is `builtFrom`.
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? builtFrom : checkoutOf(executable.string(), builtFrom);
}

std::string HostSettings::useDemoAppSettingsUnlessSet(const std::string& sourceDir) {
  // A variable that is set but empty is returned as "", meaning no settings, and the demo file is
  // not applied.
  if (const char* set = std::getenv("TESVANE_SETTINGS")) return set;
  std::error_code ec;
  const std::string demo = sourceDir + "/host/demo/settings.json";
  if (sourceDir.empty() || !std::filesystem::exists(demo, ec)) return {};
  ::setenv("TESVANE_SETTINGS", demo.c_str(), 1);
  return demo;
}

}  // namespace tesvane::host
