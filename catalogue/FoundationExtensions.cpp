/*
 * Small free helpers over the platform wrappers: a date formatted by pattern, a video recognised
 * by its file name, a substring turned into a link, and a localized string from the main bundle.
 */
#include "catalogue/FoundationExtensions.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"

namespace tesvane {

std::string stringWithFormat(const foundation::Date& date, const std::string& pattern) {
  return foundation::DateFormatter(pattern).stringFromDate(date);
}

bool isVideo(const foundation::Url& url) {
  const std::string name = url.lastPathComponent();
  return name.find(".MOV") != std::string::npos || name.find(".mp4") != std::string::npos;
}

bool setLink(uikit::AttributedString& string, const std::string& text, const std::string& link) {
  if (text.empty()) return false;
  auto range = string.rangeOfString(text);
  // Only the first match is linked; later occurrences keep their attributes.
  if (range.location == uikit::TextRange::notFound) return false;
  uikit::StringAttributes attributes;
  attributes.link = link;
  string.addAttributes(attributes, range);
  return true;
}

std::string localized(const std::string& key) {
  return foundation::Bundle::main().localizedString(key, "", "");
}

}  // namespace tesvane
