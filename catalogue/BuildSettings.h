#pragma once
#include <string>

namespace tesvane {

// A build setting's text (an address, an id, a key); empty when unset or not text.
std::string buildSetting(const char* key);

}  // namespace tesvane
