#include "catalogue/DeviceImageUrl.h"

#include <cstdio>
#include <vector>

#include "platform/foundation/Console.h"

namespace tesvane {

namespace {

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // An empty pattern would match at every position without advancing, so the text is returned
  // unchanged.
  if (from.empty()) return;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  // Matches are found left to right and never overlap: replacing "aa" in "aaa" makes one
  // replacement and keeps the last "a".
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out += to;
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

std::vector<std::string> splitOnDots(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t dot; (dot = text.find('.', start)) != std::string::npos; start = dot + 1) {
    parts.push_back(text.substr(start, dot - start));
  }
  // The piece after the last dot is always added: "a.b.c" gives 3 pieces, and "" gives one empty
  // piece.
  parts.push_back(text.substr(start));
  return parts;
}

// Where the suffix goes in a link with more dots than "host.tld/name.ext": before the extension of the last
// path component, or at the end of the path when that component has no extension.
std::size_t suffixPosition(const std::string& link) {
  const std::size_t scheme = link.find("://");
  const std::size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  std::size_t pathEnd = link.find_first_of("?#", authority);
  if (pathEnd == std::string::npos) pathEnd = link.size();
  const std::size_t pathStart = link.find('/', authority);
  // With no slash after the host, the suffix goes at the end of the host, before any query or
  // fragment.
  if (pathStart == std::string::npos || pathStart >= pathEnd) return pathEnd;
  const std::size_t componentStart = link.rfind('/', pathEnd - 1) + 1;
  const std::size_t dot = link.rfind('.', pathEnd - 1);
  if (dot == std::string::npos || dot < componentStart) return pathEnd;
  return dot;
}

std::string sizeWord(const DeviceMeasures& device) {
  const bool phone = device.idiom != 1;
  const double side = device.longerSide;
  // Phone sides not listed here, and every pad, fall to the scale test: scale 2 or more gives the
  // empty word, otherwise "mini".
  if (phone && side < 568) return "4";
  if (phone && side == 568) return "5";
  if (phone && side == 667) return "6";
  if (phone && (side == 736 || side == 812)) return "6Plus";
  return device.scale >= 2 ? "" : "mini";
}

}  // namespace

std::string DeviceImageUrl::addPrefixToLink(const std::string& link, bool isiPhoneXEnabled,
                                            const DeviceMeasures& device) {
  std::string stripped = link;
  replaceAll(stripped, "www.", "");

  const double side = device.longerSide;
  std::string suffix;
  if (device.idiom == 1) {
    if (device.scale < 2) {
      suffix = "-m";
    } else {
      char logged[64];
      std::snprintf(logged, sizeof logged, "%f", side);
      foundation::print(logged);
      if (side != 1366) return stripped;
      suffix = "-pro";
    }
  } else if (side < 568) {
    suffix = "-4";
  } else if (side < 667) {
    suffix = "-5";
  } else if (side < 736) {
    suffix = "-6";
  } else {
    suffix = side >= 812 && isiPhoneXEnabled ? "-x" : "-6p";
  }

  const std::vector<std::string> parts = splitOnDots(stripped);
  if (parts.size() < 3) return "";
  std::string result;
  if (parts.size() == 3) {
    result = parts[0] + "." + parts[1] + suffix + "." + parts[2];
  } else {
    // Cutting such a link at its third dot would lose the rest of it (a sub-domain, a name like "a.v2.jpg").
    result = stripped;
    result.insert(suffixPosition(stripped), suffix);
  }

  if (result.find("iPad") != std::string::npos || result.find("ipad") != std::string::npos) {
    const std::string word = sizeWord(device);
    replaceAll(result, "ipad", word);
    replaceAll(result, "iPad", word);
  }
  return result;
}

std::string DeviceImageUrl::watchImageUrl(const std::string& link) {
  std::string result = link;
  replaceAll(result, ".jpg", "-42.jpg");
  return result;
}

}  // namespace tesvane
