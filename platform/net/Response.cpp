/*
 * Looks up a response header without regard to letter case; nullopt tells a missing header from
 * one with an empty value.
 */
#include "platform/net/Response.h"

#include <strings.h>

namespace net {

std::optional<std::string> Response::header(const std::string& name) const {
  for (const auto& h : headers) {
    if (strcasecmp(h.first.c_str(), name.c_str()) == 0) return h.second;
  }
  return std::nullopt;
}

}  // namespace net
