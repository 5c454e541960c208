/*
 * Reads a key from the main bundle's info dictionary, giving an empty string for a missing or
 * non-text value.
 */
#include "catalogue/BuildSettings.h"

#include "platform/foundation/Bundle.h"

namespace tesvane {

std::string buildSetting(const char* key) {
  const auto value = foundation::Bundle::main().objectForInfoDictionaryKey(key);
  return value && value->isString() ? value->string() : std::string();
}

}  // namespace tesvane
