/*
 * Sets and looks up headers in the ordered header list, comparing names without regard to letter
 * case.
 */
#include "platform/net/Request.h"

#include <strings.h>

namespace net {

Request& Request::setHeader(const std::string& name, const std::string& value) {
  for (auto& h : headers) {
    if (strcasecmp(h.first.c_str(), name.c_str()) == 0) {
      // The first match keeps its written name and takes the new value; later headers with the
      // same name stay as they are.
      h.second = value;
      return *this;
    }
  }
  headers.emplace_back(name, value);
  return *this;
}

std::string Request::header(const std::string& name) const {
  for (const auto& h : headers) {
    if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
  }
  return {};
}

}  // namespace net
