// Every text the app looks up has an English entry, and the Russian table translates the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ads/AdmobNativeView.h"
#include "browsing/AddBlurView.h"
#include "browsing/InternetAlertViewController.h"
#include "browsing/PagerViewsInterfaceParts.h"
#include "browsing/SecretWallpaperView.h"
#include "browsing/SecretWallpaperViewV2.h"
#include "menu/AboutViewController.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringsTable.h"
#include "platform/uikit/Nib.h"
#include "platform/uikit/TextField.h"
#include "support/AppSources.h"
#include "support/SourceDir.h"
#include "viewkit/InviteUserView.h"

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
    // The settings' cache size and the About page's file (menu/).
    "%.02f GB",
    "aboutEn",
    // The tutorial pages' own texts (resources/TutorialInterfaceFiles.cpp).
    "Welcome to Tesvane",
    "New wallpapers for your phone every day.",
    "Next",
    "Set a wallpaper in seconds",
    "Save a wallpaper, then choose it in Settings, Wallpaper.",
    "Allow notifications and we will tell you when new ones arrive.",
    "Wallpapers near you",
    "Allow location to see what is popular nearby.",
    "You are all set",
    "Enjoy your new wallpapers.",
    "Start",
    "Skip",
    // The secret wallpaper's cover and the blur editor.
    "Secret wallpaper",
    "Watch a short video to unlock it",
    "Watch video",
    "Close",
    // The beta invitation form.
    "Name",
    "Surname",
    "E-mail",
    "Submit",
    "By clicking the Submit button you agree to our #<tu>Terms and Conditions# and #<pp>Privacy Policy",
    "Error",
    "Please, fill all fields",
    "Please, enter a valid email",
    "Sorry, this email already exists",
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

// The source without its comments (string and character literals kept), so a call named in a comment is
// not taken for code.
std::string withoutComments(const std::string& source) {
  std::string out;
  out.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (c == '"' || c == '\'') {
      out += c;
      for (++i; i < source.size() && source[i] != c; ++i) {
        if (source[i] == '\\' && i + 1 < source.size()) out += source[i++];
        out += source[i];
      }
      if (i < source.size()) out += source[i];
    } else if (source.compare(i, 2, "//") == 0) {
      while (i < source.size() && source[i] != '\n') ++i;
      out += '\n';
    } else if (source.compare(i, 2, "/*") == 0) {
      const auto end = source.find("*/", i + 2);
      i = end == std::string::npos ? source.size() : end + 1;
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// A string literal written in the arguments of a call that puts text on screen.
struct ShownLiteral {
  std::string call;
  std::string text;
  bool lookedUp;  // written inside a lookup, so the screen shows its translation
};

// The operations that put a text on screen: labels, buttons, text fields, placeholders, titles, alerts and
// their buttons, and the agreement line built from a marked-up text.
const char* const kTextCalls[] = {"setText",
                                  "setTitle",
                                  "setPlaceholder",
                                  "setAttributedText",
                                  "setAttributedTitle",
                                  "actionWithTitle",
                                  "alertControllerWithTitle",
                                  "alertViewWithTitle",
                                  "buildAgreeTextViewFromString"};

bool isLookup(const std::string& call) { return call == "localizedString" || call == "localized"; }

std::string identifierBefore(const std::string& source, std::size_t end) {
  std::size_t begin = end;
  while (begin > 0 &&
         (std::isalnum(static_cast<unsigned char>(source[begin - 1])) || source[begin - 1] == '_'))
    --begin;
  return source.substr(begin, end - begin);
}

// Every literal in the arguments of the calls above, adjacent literals joined (escapes kept as written), with
// whether a lookup encloses it. A literal handed to another call first (a record's key, a fallback) is that
// call's business, not a text on screen.
std::vector<ShownLiteral> shownLiterals(const std::string& text) {
  const std::string source = withoutComments(text);
  std::vector<ShownLiteral> found;
  for (const char* name : kTextCalls) {
    const std::string opening = std::string(name) + "(";
    for (auto at = source.find(opening); at != std::string::npos; at = source.find(opening, at + 1)) {
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(source[at - 1])) || source[at - 1] == '_'))
        continue;
      // The calls open inside the arguments, innermost last.
      std::vector<std::string> calls{name};
      std::vector<char> closers{')'};
      std::string literal;
      bool inLiteral = false;
      bool lookedUp = false;
      bool direct = false;
      const auto flush = [&] {
        if (inLiteral && (lookedUp || direct)) found.push_back({name, literal, lookedUp});
        literal.clear();
        inLiteral = false;
      };
      for (std::size_t i = at + opening.size(); i < source.size() && !closers.empty(); ++i) {
        const char c = source[i];
        if (c == '"') {
          if (!inLiteral) {
            lookedUp = std::any_of(calls.begin(), calls.end(), isLookup);
            // Braces and plain parentheses hand nothing on: the innermost named call decides.
            const auto innermost =
                std::find_if(calls.rbegin(), calls.rend(), [](const auto& call) { return !call.empty(); });
            direct = innermost == std::prev(calls.rend());
          }
          inLiteral = true;
          for (++i; i < source.size() && source[i] != '"'; ++i) {
            if (source[i] == '\\' && i + 1 < source.size()) literal += source[i++];
            literal += source[i];
          }
          continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        flush();
        if (c == '(' || c == '{' || c == '[') {
          // A string made of the literal hands it on unchanged, like plain parentheses.
          std::string call = c == '(' ? identifierBefore(source, i) : std::string();
          if (call == "string" || call == "string_view") call.clear();
          calls.push_back(call);
          closers.push_back(c == '(' ? ')' : c == '{' ? '}' : ']');
        } else if (c == ')' || c == '}' || c == ']') {
          calls.pop_back();
          closers.pop_back();
        }
      }
      flush();
    }
  }
  return found;
}

// Literals shown as they are written: texts that are not words a person reads.
const char* const kNotWords[] = {
    "",                // a view emptied before it is filled
    "1",               // the counter slider's first position
    "<tu>",            // the agreement line's link to the terms
    "<pp>",            // and to the privacy page
    "\\u041e\\u041a",  // the sharing alert's button: "OK" in Cyrillic letters, which reads the same in both
};

bool notWords(const std::string& text) {
  return std::any_of(std::begin(kNotWords), std::end(kNotWords), [&](const char* t) { return text == t; });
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
  // Formats keep their place holders ("%@", "%.02f"), and the agreement line its links.
  const std::regex placeholder("%[-+ #0-9.]*(@|l{0,2}[dfi])|#<[a-z]+>");
  for (const auto& [key, value] : english) {
    for (auto it = std::sregex_iterator(key.begin(), key.end(), placeholder); it != std::sregex_iterator();
         ++it) {
      const std::string token = it->str();
      EXPECT_NE(value.find(token), std::string::npos) << key << " loses " << token << " in English";
      EXPECT_NE(russian.count(key) ? russian.at(key).find(token) : std::string::npos, std::string::npos)
          << key << " loses " << token << " in Russian";
    }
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

// A text written into a view, a title or an alert is looked up, so a device in another language shows its
// translation; the lookup's key is then checked above.
TEST(StringsTablesTest, EveryTextPutOnScreenIsLookedUp) {
  std::set<std::string> calls;
  testing_support::forEachAppSource([&](const auto& path, const std::string& text) {
    for (const auto& shown : shownLiterals(text)) {
      calls.insert(shown.call);
      if (shown.lookedUp || notWords(shown.text)) continue;
      ADD_FAILURE() << "\"" << shown.text << "\" is shown by " << shown.call << " without a lookup ("
                    << path.string() << ")";
    }
  });
  EXPECT_TRUE(calls.count("setTitle") && calls.count("alertControllerWithTitle"))
      << "the scan finds no texts";
}

// Every interface file the app loads, by name.
const char* const kInterfaceFiles[] = {
    "TutorialView",
    "TutorialViewCell1",
    "TutorialViewCell2",
    "TutorialViewCell3",
    "TutorialViewCell4",
    "TutorialViewCell5",
    "Rate",
    "Rate2",
    "NoAllWallpapers",
    "NoFavorites",
    "PhotoAccess",
    "Push",
    "Widget",
    "Widget1",
    "NewVersion",
    "GDRP",
    "OnboardingViewController",
    tesvane::InviteUserView::kNibName,
    tesvane::SecretWallpaperView::kNibName,
    tesvane::SecretWallpaperViewV2::kNibName,
    tesvane::AddBlurView::kNibName,
    tesvane::AdmobNativeView::kNibName,
};

bool hasLetters(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
  });
}

// The texts a person reads in a view tree: labels, button titles, text fields and their placeholders.
void collectTexts(const std::shared_ptr<uikit::View>& view, std::set<std::string>& texts) {
  if (!view) return;
  if (auto field = std::dynamic_pointer_cast<uikit::TextField>(view)) {
    texts.insert(field->placeholder());
    texts.insert(field->text());
  } else if (auto text = view->dumpText()) {
    texts.insert(*text);
  }
  for (const auto& child : view->subviews()) collectTexts(child, texts);
}

// A device set to Russian: whatever words an interface file puts on screen before any remote text replaces
// them are Russian, taken from the table (a line built in pieces, such as the agreement with its links, from
// one entry), never the English written in the builder.
TEST(StringsTablesTest, InterfaceFilesReadInRussianOnARussianDevice) {
  const auto russian = table("ru");
  const auto translated = [&](const std::string& text) {
    return std::any_of(russian.begin(), russian.end(),
                       [&](const auto& entry) { return entry.second.find(text) != std::string::npos; });
  };
  foundation::Locale::setPreferredLanguages(std::vector<std::string>{"ru-RU"});
  std::vector<std::pair<std::string, std::shared_ptr<uikit::View>>> roots;
  tesvane::registerInviteUserInterfaceFile();
  tesvane::registerSecretWallpaperViewInterfaceFile();
  tesvane::registerSecretWallpaperViewV2InterfaceFile();
  tesvane::registerAddBlurViewInterfaceFile();
  for (const char* name : kInterfaceFiles) {
    ASSERT_TRUE(uikit::Nib::isRegistered(name)) << name;
    for (const auto& object : uikit::Nib::loadNibNamed(name)) {
      if (auto view = std::dynamic_pointer_cast<uikit::View>(object)) roots.emplace_back(name, view);
    }
  }
  roots.emplace_back("the position counter", tesvane::buildCounterViewLittle().counter);
  roots.emplace_back("the social panel", tesvane::buildSocialPanelView().panel);
  int words = 0;
  for (const auto& [name, root] : roots) {
    std::set<std::string> texts;
    collectTexts(root, texts);
    for (const auto& text : texts) {
      if (!hasLetters(text)) continue;
      ++words;
      EXPECT_TRUE(translated(text)) << name << " shows \"" << text << "\" on a Russian device";
    }
  }
  foundation::Locale::setPreferredLanguages(std::nullopt);
  EXPECT_TRUE(words > 0) << "no interface file shows a text";
}

// The About page is a page of its own in each language.
TEST(StringsTablesTest, TheAboutPageIsRussianOnARussianDevice) {
  const std::string english = tesvane::AboutViewController::pageHTML();
  foundation::Locale::setPreferredLanguages(std::vector<std::string>{"ru-RU"});
  const std::string russian = tesvane::AboutViewController::pageHTML();
  foundation::Locale::setPreferredLanguages(std::nullopt);
  EXPECT_NE(english.find("wallpapers"), std::string::npos) << english;
  EXPECT_NE(russian.find("обои"), std::string::npos) << russian;
}

}  // namespace
