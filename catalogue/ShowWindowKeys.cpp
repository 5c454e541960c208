/*
 * Only the first "%@" is replaced by the name; a format without one returns unchanged.
 */
#include "catalogue/ShowWindowKeys.h"

namespace tesvane {

std::string ShowWindowKeys::key(const char* format, const std::string& name) {
  std::string text(format);
  auto at = text.find("%@");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

}  // namespace tesvane
