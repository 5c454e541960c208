#pragma once
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Url.h"
#include "platform/uikit/AttributedString.h"

namespace tesvane {

// The date in the pattern, in the device's locale and time zone ("HH:mm:ss.SSS" for log lines).
std::string stringWithFormat(const foundation::Date& date, const std::string& pattern);

// The last path component names a video: it contains ".MOV" or ".mp4", letter case as written.
bool isVideo(const foundation::Url& url);

// Links the first occurrence of `text` (literal, case-sensitive) to `link`; NO, and nothing changed, when the
// text does not occur.
bool setLink(uikit::AttributedString& string, const std::string& text, const std::string& link);

// The main bundle's default-table entry for the key; the key itself when there is none.
std::string localized(const std::string& key);

}  // namespace tesvane
