// Every text the app looks up has an English entry, and the Russian table translates the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "browsing/InternetAlertViewController.h"
#include "platform/foundation/StringsTable.h"
#include "support/AppSources.h"
#include "support/SourceDir.h"

namespace {

// The keys the code looks up, including those it keeps in tables or builds (titles of rows, tabs, popups,
// shortcuts, banner texts). A literal key in a lookup call is found in the sources by the test below.
const char* const kKeys[] = {
    "locale",
    "%@ countLabel %@",
    // Tabs, lists and home-screen shortcuts.
    "Settings",
    "Info",
    "Categories",
    "New",
    "NEW",
    "All",
    "Popular",
    "Favorites",
    // Settings and Info rows.
    "Memory management",
    "Auto hide the counter",
    "Sync with watch",
    "Save data to iCloud",
    "Clear cache",
    "CLEAR",
    "Rate it",
    "Developer Apps",
    "About",
    "Privacy Policy",
    "EULA",
    "Visit us",
    // The pager's social panel.
    "Share",
    "Facebook",
    "Twitter",
    "Instagram",
    "Rate",
    // Saving and sharing.
    "OK",
    "Cancel",
    "PhotosDeniedHeader",
    "PhotosDenied",
    "SaveFailedHeader",
    "SaveFailed",
    "shareMessage",
    "twShareMessage",
    // The network banner.
    "Connected to the internet!",
    "No internet connection!",
    "Internet connection is slow! Pictures may load longer",
    "Video isn't available. Please try later",
    // Maintenance and re-engagement notifications.
    "Maintenance",
    "We're doing some server improvements right now. We are waiting for you in %@ minutes. Thank you for "
    "your understanding!",
    "local.24hours",
    "local.3days",
    "local.7days",
    "local.14days",
    "local.30days",
    // Popups (resources/PopupInterfaceFiles.cpp).
    "Do you like Tesvane?",
    "Your rating helps us bring new wallpapers every day.",
    "Not now",
    "Not really",
    "Tell us what to improve",
    "Write to us and we will read every word.",
    "Write to us",
    "No, thanks",
    "You have seen everything new",
    "New wallpapers come every day. Meanwhile, look through all of them.",
    "No favourites yet",
    "Tap the heart on a wallpaper to keep it here.",
    "Allow access to Photos",
    "Tesvane saves wallpapers into your photo library.",
    "Continue",
    "Don't miss new wallpapers",
    "Allow notifications and we will tell you when new wallpapers arrive.",
    "Allow",
    "Try the Tesvane widget",
    "Press the Tesvane icon firmly and add the widget to see the newest wallpapers.",
    "Swipe right on the home screen, tap Edit and add Tesvane.",
    "Got it",
    "A new version is available",
    "Update Tesvane to get the newest wallpapers and features.",
    "Update",
    "Later",
    // The consent popup.
    "Personalised ads",
    "Ads keep Tesvane free. May our partners use your data to show you ads that suit you? Read how we use it "
    "in our Privacy Policy.",
    "You can change your answer in Settings.",
    "Yes, personalise",
};

bool known(const std::string& key) {
  return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; });
}

std::map<std::string, std::string> table(const char* language) {
  const std::string path = testing_support::sourceDir() + "/resources/strings/" + language + ".strings";
  return foundation::StringsTable::load(path).value_or(std::map<std::string, std::string>{});
}

// The key of each lookup whose first argument is a literal (adjacent literals joined), in a source text.
std::vector<std::string> literalKeys(const std::string& source) {
  std::vector<std::string> keys;
  for (const char* call : {"localizedString(", "localized("}) {
    const std::string opening(call);
    for (auto at = source.find(opening); at != std::string::npos; at = source.find(opening, at + 1)) {
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_'))
        continue;
      std::size_t i = at + opening.size();
      std::string key;
      bool literal = false;
      while (true) {
        while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
        if (i >= source.size() || source[i] != '"') break;
        literal = true;
        for (++i; i < source.size() && source[i] != '"'; ++i) {
          if (source[i] == '\\' && i + 1 < source.size()) ++i;
          key += source[i];
        }
        ++i;
      }
      if (literal) keys.push_back(key);
    }
  }
  return keys;
}

TEST(StringsTablesTest, EveryKeyHasAnEnglishAndARussianEntry) {
  const auto english = table("en");
  const auto russian = table("ru");
  ASSERT_FALSE(english.empty()) << "resources/strings/en.strings is missing or empty";
  ASSERT_FALSE(russian.empty()) << "resources/strings/ru.strings is missing or empty";
  for (const char* key : kKeys) {
    EXPECT_TRUE(english.count(key)) << "\"" << key << "\" has no English entry";
    EXPECT_TRUE(russian.count(key)) << "\"" << key << "\" has no Russian entry";
  }
  EXPECT_EQ(english.at("locale"), "en");
  EXPECT_EQ(russian.at("locale"), "ru");
  // The Russian table translates the same keys, no more.
  for (const auto& [key, value] : russian) EXPECT_TRUE(english.count(key)) << key << " is only in Russian";
  // Formats keep their place holders.
  for (const auto& [key, value] : english) {
    if (key.find("%@") == std::string::npos) continue;
    EXPECT_NE(value.find("%@"), std::string::npos) << key;
    EXPECT_NE(russian.count(key) ? russian.at(key).find("%@") : std::string::npos, std::string::npos) << key;
  }
}

TEST(StringsTablesTest, TextsTheCodeBuildsAreInTheList) {
  using tesvane::InternetAlertViewController;
  for (auto type : {tesvane::kBannerConnected, tesvane::kBannerNoConnection, tesvane::kBannerSlowConnection,
                    tesvane::kBannerVideoUnavailable}) {
    EXPECT_TRUE(known(InternetAlertViewController::bannerText(type)))
        << InternetAlertViewController::bannerText(type);
  }
}

// A key written in a lookup of the app's sources must be in the list above (and so in the tables).
TEST(StringsTablesTest, EveryLiteralKeyInTheSourcesIsInTheList) {
  std::set<std::string> seen;
  const int files = testing_support::forEachAppSource([&](const auto& path, const std::string& text) {
    for (const auto& key : literalKeys(text)) {
      seen.insert(key);
      EXPECT_TRUE(known(key)) << "\"" << key << "\" (" << path.string() << ") is not in the list";
    }
  });
  EXPECT_GT(files, 0) << "no sources under " << testing_support::sourceDir();
  EXPECT_TRUE(seen.count("SaveFailedHeader")) << "the scan finds no lookups";
}

}  // namespace
