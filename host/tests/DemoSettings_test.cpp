// The demo runs with every build setting the app reads: from host/demo/settings.json, from the server's env
// file (and what the host makes of it), or left out on purpose for a reason given below.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "host/HostSettings.h"
#include "platform/foundation/Value.h"
#include "support/AppSources.h"
#include "support/SourceDir.h"

using tesvane::host::HostSettings;

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The literal after `opening` and blanks: `opening` ( "X" gives X; none when no literal follows.
std::optional<std::string> literalAfter(const std::string& text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  const auto end = text.find('"', at + 1);
  if (end == std::string::npos) return std::nullopt;
  return text.substr(at + 1, end - at - 1);
}

// Every setting name the app's sources read: direct lookups, the `buildSetting(...)` and `setting(...)`
// readers and the named setting constants (k...Setting = "...").
std::set<std::string> settingsTheCodeReads() {
  std::set<std::string> keys;
  testing_support::forEachAppSource([&](const auto&, const std::string& text) {
    for (const std::string call : {"objectForInfoDictionaryKey(", "buildSetting(", "setting("}) {
      for (auto at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        if (call == "setting(" && at > 0 &&
            (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
          continue;
        if (auto key = literalAfter(text, at + call.size())) keys.insert(*key);
      }
    }
    for (auto at = text.find("Setting"); at != std::string::npos; at = text.find("Setting", at + 1)) {
      auto begin = at;
      while (begin > 0 &&
             (std::isalnum(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '_'))
        --begin;
      if (text[begin] != 'k') continue;
      auto after = at + 7;
      while (after < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[after])) || text[after] == '_'))
        ++after;
      while (after < text.size() && text[after] == ' ') ++after;
      if (after >= text.size() || text[after] != '=') continue;
      if (auto key = literalAfter(text, after + 1)) keys.insert(*key);
    }
  });
  return keys;
}

TEST(DemoSettings, EverySettingTheAppReadsHasAValueOrAReason) {
  const auto demo = foundation::Value::fromJson(
      readFile(std::filesystem::path(testing_support::sourceDir()) / "host/demo/settings.json"));
  ASSERT_TRUE(demo && demo.value->isDictionary());
  // The env file the server writes (server/tesvane-server start).
  const HostSettings env = HostSettings::parse(
      "TESVANE_SERVER_URL=http://127.0.0.1:20001/parse/tesvane-new\n"
      "TESVANE_APP_ID=TesvaneLocalDevApplicationId000000000001\n"
      "TESVANE_CLIENT_KEY=TesvaneLocalDevClientKey0000000000000001\n"
      "TESVANE_MEDIA_URL=http://media.localhost:20001/media\n"
      "TESVANE_REMOTE_CONFIG_URL=http://127.0.0.1:20001/remote-config.json\n"
      "AppStoreLookupURL=http://127.0.0.1:20001/lookup\n");
  EXPECT_EQ(env.values.at("PrivacyPolicyURL"), "http://media.localhost:20001/media/legal/privacy.html");
  EXPECT_EQ(env.values.at("TermsOfUseURL"), "http://media.localhost:20001/media/legal/terms.html");
  EXPECT_EQ(env.values.at("DeveloperAppsURL"), "http://media.localhost:20001/media/legal/developer.html");

  // Set by the host itself from the env file or its options.
  const std::set<std::string> fromTheHost = {"ParseApplicationId", "ParseClientKey",   "ParseServerURL",
                                             "RemoteConfigURL",    "NetworkCheckHost", "AmplitudeApiKey",
                                             "HomeScreen"};
  // Left out of the demo: each has a fallback the demo relies on.
  const std::map<std::string, std::string> leftOut = {
      {"NetworkTimeHost", "no time server on the machine: the clock offset stays 0"},
      {"NetworkTimePort", "goes with NetworkTimeHost"},
      {"OneSignalAppID", "the simulated push service needs no id"},
      {"StoreV2IsActive", "the first store sheet is the one the demo shows"},
      {"AppStoreHost", "the store's own host is the default"},
      {"AppStoreURL", "store pages open in the simulated store sheet"},
      {"AppStoreProductLink", "shares carry no store link in the demo"},
      {"BetaInvitationLink", "the beta invitation is off on the demo server"},
      {"BetaPrivacyLink", "goes with BetaInvitationLink"},
      {"BetaTermsLink", "goes with BetaInvitationLink"},
      {"FacebookPageID", "social pages are outside the local machine"},
      {"FacebookPageURL", "social pages are outside the local machine"},
      {"InstagramHandle", "social pages are outside the local machine"},
      {"TwitterHandle", "social pages are outside the local machine"},
      {"TwitterIntentURL", "social pages are outside the local machine"},
      {"TwitterProfileURL", "social pages are outside the local machine"},
  };
  const auto keys = settingsTheCodeReads();
  EXPECT_TRUE(keys.count("PrivacyPolicyURL") && keys.count("AppStoreId")) << "the scan finds no settings";
  for (const auto& key : keys) {
    const bool set = demo.value->find(key) || env.values.count(key) || fromTheHost.count(key);
    EXPECT_TRUE(set || leftOut.count(key)) << key << " has no value in the demo's settings";
    EXPECT_FALSE(set && leftOut.count(key)) << key << " has a value: it is no longer left out";
  }
}

}  // namespace
