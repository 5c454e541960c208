// Links and query strings come from other apps, widgets and pushes: whatever the text, parsing ends, and a
// link that names a wallpaper or a category carries an id with no control character (it reaches the console).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "app/DeepLinkManager+AppEvents.h"
#include "app/DeepLinkManager.h"
#include "viewkit/InviteUserView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto link = tesvane::DeeplinkParser::parseDeepLink(text)) {
    using Kind = tesvane::DeeplinkType::Kind;
    const bool hasId =
        link->kind == Kind::category || (link->kind == Kind::wallpaper && link->wallpaper.details);
    if (hasId) {
      const std::string& id = link->kind == Kind::category ? link->category : *link->wallpaper.details;
      for (unsigned char c : id) FUZZ_CHECK(c >= 0x20 && c != 0x7f, "id with a control character");
    }
  }
  for (const auto& [key, value] : tesvane::parseQueryString(text)) {
    FUZZ_CHECK(key.size() <= text.size() && value.size() <= text.size(), "decoding grew the text");
  }
  if (tesvane::InviteUserView::isValidEmail(text)) {
    FUZZ_CHECK(text.find('@') != std::string::npos && text.find(' ') == std::string::npos,
               "odd address accepted");
  }
  return 0;
}
