/*
 * Records every URL handed to the social SDK. Once launch has been reported, it claims only URLs
 * that start with its log-in scheme, which is built from the FacebookAppID setting.
 */
#include "platform/social/SocialSdk.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Bundle.h"

namespace social {

namespace {

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

SocialSdk& SocialSdk::shared() {
  static SocialSdk sdk;
  return sdk;
}

void SocialSdk::didFinishLaunchingWithOptions(const foundation::Value&) { started_ = true; }

bool SocialSdk::openURL(const std::string& url, const std::string&, const foundation::Value&) {
  // Recorded before any check, so rejected URLs appear in the log too.
  openedURLs_.push_back(url);
  if (!started_) return false;
  const auto appId = foundation::Bundle::main().objectForInfoDictionaryKey("FacebookAppID");
  const std::string id = appId ? appId->stringValue().value_or("") : std::string();
  if (id.empty()) return false;
  const std::string scheme = "fb" + lowercased(id) + ":";
  return lowercased(url.substr(0, scheme.size())) == scheme;
}

void SocialSdk::resetForTesting() {
  started_ = false;
  openedURLs_.clear();
}

}  // namespace social
