#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace foundation {

// The running executable's bundle: its info dictionary (version, identifier and the build settings read from
// a JSON settings file), its localized strings and its resources.
//
// Resources live under a root folder: `setResourcesRoot`, else $TESVANE_RESOURCES, else
// $TESVANE_SOURCE_DIR/resources, else ./resources.
// Strings tables: `<root>/strings/<language>.strings` for the default table and
// `<root>/strings/<language>.<table>.strings` for a named one, in the `"key" = "value";` format (with `/* */`
// and `//` comments and the usual backslash escapes).
class Bundle {
 public:
  static Bundle& main();

  // "CFBundleIdentifier" (the device home's bundle), "CFBundleShortVersionString", "CFBundleVersion",
  // "CFBundleDevelopmentRegion" and every key of the settings file; none for an unknown key.
  std::optional<Value> objectForInfoDictionaryKey(const std::string& key) const;
  std::string bundleIdentifier() const;
  std::string shortVersionString() const;

  // The entry of the first preferred language whose table has the key (then the development language),
  // else `value` when non-empty, else the key itself.
  std::string localizedString(const std::string& key, const std::string& value = "",
                              const std::string& table = "") const;

  // The language the app runs in: the first preferred language with a default strings table, else the
  // development language. The system shows its own texts in it.
  std::string preferredLocalization() const;

  // The file `<name>.<type>` (or `<name>` when type is empty) in the resources root or one of its
  // sub-folders (the root first, then sub-folders in name order); none when absent.
  std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;
  std::optional<Data> dataForResource(const std::string& name, const std::string& type) const;

  std::string resourcesRoot() const;
  void setResourcesRoot(std::string root);

  // Reads a JSON dictionary of settings (merged over what is loaded); false (printed) when unreadable.
  // Also read at first use from $TESVANE_SETTINGS when set.
  bool loadSettingsFile(const std::string& path);

  // Test hooks.
  void setInfoValue(const std::string& key, std::optional<Value> value);
  void resetForTesting();

 private:
  Bundle() = default;
};

}  // namespace foundation
