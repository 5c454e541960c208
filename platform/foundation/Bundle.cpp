/*
 * Keeps one process-wide BundleState behind a mutex, and every Bundle member reads or changes it
 * under that lock. Info lookups check test overrides first, then settings merged from JSON files,
 * then fixed built-in values; the $TESVANE_SETTINGS file is merged once on first use. Strings and
 * resources resolve under the root chosen by rootLocked. Loaded strings tables and a file-name
 * index of the root are cached in the state and dropped when the root is set or the state is
 * reset. Every candidate name passes isSafeRelativeName before a path is built from it.
 */
#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringsTable.h"

namespace foundation {

namespace fs = std::filesystem;

namespace {

struct BundleState {
  std::mutex mutex;
  std::optional<std::string> resourcesRoot;
  bool environmentSettingsRead = false;
  Value::Dictionary settings;
  // A key mapped to none hides the key completely, including any setting or built-in value of that
  // name.
  std::map<std::string, std::optional<Value>> overrides;
  // A table that failed to load is cached as none, so the missing file is not tried again until
  // the root changes.
  std::map<std::string, std::optional<std::map<std::string, std::string>>> tables;  // by file path
  std::optional<std::map<std::string, std::string>> resourceIndex;                  // file name -> path
  // The root the index was built for; a different root, for example after an environment change,
  // forces a rebuild.
  std::string indexedRoot;
};

BundleState& state() {
  static BundleState s;
  return s;
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Settings must never carry a server master key: it would give every user full access.
bool isForbiddenSetting(const std::string& key) { return lower(key).find("masterkey") != std::string::npos; }

// The root is re-derived on each call because the environment variables are read live; an explicit
// root always wins.
std::string rootLocked(BundleState& s) {
  if (s.resourcesRoot) return *s.resourcesRoot;
  if (const char* env = std::getenv("TESVANE_RESOURCES"); env && *env) return env;
  if (const char* src = std::getenv("TESVANE_SOURCE_DIR"); src && *src)
    return (fs::path(src) / "resources").string();
  return (fs::current_path() / "resources").string();
}

// Keys from this file replace equal keys already loaded, and keys it lacks stay as they were. Both
// failures leave the settings unchanged.
bool mergeSettingsLocked(BundleState& s, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    print("Bundle: cannot read the settings file " + path);
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto parsed = Value::fromJson(buffer.str());
  if (!parsed || !parsed.value->isDictionary()) {
    print("Bundle: the settings file " + path + " is not a JSON object; ignored");
    return false;
  }
  for (const auto& [key, value] : parsed.value->dictionary()) {
    if (isForbiddenSetting(key)) {
      print("Bundle: ignored the setting '" + key + "': master keys do not belong in an app");
      continue;
    }
    s.settings[key] = value;
  }
  return true;
}

void readEnvironmentSettingsLocked(BundleState& s) {
  if (s.environmentSettingsRead) return;
  // The flag is set before the merge, so an unreadable environment file is reported once and never
  // retried.
  s.environmentSettingsRead = true;
  if (const char* env = std::getenv("TESVANE_SETTINGS"); env && *env) mergeSettingsLocked(s, env);
}

// "pt-BR" -> {"pt-BR", "pt_BR", "pt"}; "zh-Hans-CN" -> {"zh-Hans-CN", "zh_Hans_CN", "zh-Hans", "zh_Hans",
// "zh"}.
std::vector<std::string> languageCandidates(const std::string& language) {
  std::vector<std::string> out;
  std::string current = language;
  std::replace(current.begin(), current.end(), '_', '-');
  while (!current.empty()) {
    out.push_back(current);
    std::string underscored = current;
    std::replace(underscored.begin(), underscored.end(), '-', '_');
    if (underscored != current) out.push_back(underscored);
    std::size_t dash = current.rfind('-');
    if (dash == std::string::npos) break;
    current.resize(dash);
  }
  return out;
}

// Rejects an empty name, an absolute name and any name with a ".." component, so nothing is read
// outside the root.
bool isSafeRelativeName(const std::string& name) {
  if (name.empty() || name[0] == '/') return false;
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}

}  // namespace

Bundle& Bundle::main() {
  static Bundle instance;
  return instance;
}

std::optional<Value> Bundle::objectForInfoDictionaryKey(const std::string& key) const {
  auto& s = state();
  {
    std::lock_guard lock(s.mutex);
    readEnvironmentSettingsLocked(s);
    // The lock is released before the built-in values because DeviceHome is called for the
    // identifier.
    if (auto it = s.overrides.find(key); it != s.overrides.end()) return it->second;
    if (auto it = s.settings.find(key); it != s.settings.end()) return it->second;
  }
  if (key == "CFBundleIdentifier") return Value(DeviceHome::bundleIdentifier());
  if (key == "CFBundleShortVersionString") return Value("1.0");
  if (key == "CFBundleVersion") return Value("1");
  if (key == "CFBundleDevelopmentRegion") return Value("en");
  return std::nullopt;
}

std::string Bundle::bundleIdentifier() const {
  auto v = objectForInfoDictionaryKey("CFBundleIdentifier");
  // A missing value or a non-string value falls back to the device home's identifier.
  return v && v->isString() ? v->string() : DeviceHome::bundleIdentifier();
}

std::string Bundle::shortVersionString() const {
  auto v = objectForInfoDictionaryKey("CFBundleShortVersionString");
  // Empty when the key is absent or its value has no string form.
  return v ? v->stringValue().value_or("") : "";
}

std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::string& table) const {
  std::vector<std::string> languages = Locale::preferredLanguages();
  auto development = objectForInfoDictionaryKey("CFBundleDevelopmentRegion");
  // The development region is appended last, so its table is the final one searched before the
  // fallback.
  languages.push_back(development && development->isString() ? development->string() : "en");
  // "Localizable" and an empty name both select the default table, "<language>.strings".
  std::string suffix = (table.empty() || table == "Localizable") ? ".strings" : "." + table + ".strings";
  // The root and the development region are read before taking the mutex, because both lock it
  // themselves and the mutex is not recursive.
  fs::path folder = fs::path(resourcesRoot()) / "strings";

  auto& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& language : languages) {
    for (const auto& candidate : languageCandidates(language)) {
      if (!isSafeRelativeName(candidate + suffix)) continue;
      std::string path = (folder / (candidate + suffix)).string();
      auto it = s.tables.find(path);
      // Tables load under the lock, so concurrent lookups never load the same file twice.
      if (it == s.tables.end()) it = s.tables.emplace(path, StringsTable::load(path)).first;
      if (!it->second) continue;
      if (auto entry = it->second->find(key); entry != it->second->end()) return entry->second;
    }
  }
  // With no table holding the key, the fallback text is `value` when given, else the key itself.
  return value.empty() ? key : value;
}

std::string Bundle::preferredLocalization() const {
  auto development = objectForInfoDictionaryKey("CFBundleDevelopmentRegion");
  const std::string fallback = development && development->isString() ? development->string() : "en";
  fs::path folder = fs::path(resourcesRoot()) / "strings";
  auto& s = state();
  std::lock_guard lock(s.mutex);
  for (const auto& language : Locale::preferredLanguages()) {
    for (const auto& candidate : languageCandidates(language)) {
      if (!isSafeRelativeName(candidate + ".strings")) continue;
      std::string path = (folder / (candidate + ".strings")).string();
      auto it = s.tables.find(path);
      if (it == s.tables.end()) it = s.tables.emplace(path, StringsTable::load(path)).first;
      // Returns the candidate spelling that has a file, so "pt_BR" comes back when only
      // "pt_BR.strings" exists.
      if (it->second) return candidate;
    }
  }
  // Only the default table counts here; a language with just named tables is skipped.
  return fallback;
}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const {
  std::string file = type.empty() ? name : name + "." + type;
  if (!isSafeRelativeName(file)) return std::nullopt;
  std::string root = resourcesRoot();
  // A name with a folder part bypasses the index and must exist at exactly that place under the
  // root.
  if (file.find('/') != std::string::npos) {
    fs::path p = fs::path(root) / file;
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p.string();
    return std::nullopt;
  }
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (!s.resourceIndex || s.indexedRoot != root) {
    // Shallower files win, then path order, so a file in the root beats one of the same name in a sub-folder.
    std::map<std::string, std::pair<std::size_t, std::string>> best;
    std::error_code ec;
    // Unreadable folders are skipped, but an iteration error stops the walk and keeps the entries
    // found so far.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      if (!it->is_regular_file(typeError)) continue;
      std::string fileName = it->path().filename().string();
      auto candidate = std::make_pair(static_cast<std::size_t>(it.depth()), it->path().string());
      auto found = best.find(fileName);
      // The pair compares depth first, then the full path text, so of two files at depth 1,
      // "art/x.png" beats "img/x.png".
      if (found == best.end() || candidate < found->second) best[fileName] = candidate;
    }
    s.resourceIndex.emplace();
    for (auto& [fileName, entry] : best) (*s.resourceIndex)[fileName] = entry.second;
    s.indexedRoot = root;
  }
  auto it = s.resourceIndex->find(file);
  if (it == s.resourceIndex->end()) return std::nullopt;
  return it->second;
}

std::optional<Data> Bundle::dataForResource(const std::string& name, const std::string& type) const {
  auto path = pathForResource(name, type);
  if (!path) return std::nullopt;
  std::ifstream in(*path, std::ios::binary);
  if (!in) return std::nullopt;
  // Reads the whole file into memory; any open failure gives none rather than empty data.
  return Data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Bundle::resourcesRoot() const {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return rootLocked(s);
}

void Bundle::setResourcesRoot(std::string root) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.resourcesRoot = std::move(root);
  // Both caches hold paths under the old root, so they are dropped for the new one.
  s.tables.clear();
  s.resourceIndex.reset();
}

bool Bundle::loadSettingsFile(const std::string& path) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The environment file is merged first, so the explicit file's keys override it.
  readEnvironmentSettingsLocked(s);
  return mergeSettingsLocked(s, path);
}

void Bundle::setInfoValue(const std::string& key, std::optional<Value> value) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.overrides[key] = std::move(value);
}

void Bundle::resetForTesting() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.resourcesRoot.reset();
  s.environmentSettingsRead = false;
  s.settings.clear();
  s.overrides.clear();
  s.tables.clear();
  s.resourceIndex.reset();
}

}  // namespace foundation
