#pragma once
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace foundation {

// Pieces of Value's JSON writer, for writers that make one large document straight from their own data.
// Appends what value.toJson() gives.
void appendJson(std::string& out, const Value& value);
// Appends `s` as a JSON string, as toJson() writes a string value.
void appendJsonString(std::string& out, std::string_view s);

}  // namespace foundation
