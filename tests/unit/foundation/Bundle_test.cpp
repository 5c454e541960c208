/*
 * Checks the main bundle against a resources folder built fresh in a temporary home. It covers
 * localized lookups in .strings tables, the table parser, file lookup by name, and the info
 * dictionary loaded from a settings JSON file. Bundle::main is shared, so set-up and tear-down
 * reset it, and tear-down also clears injected preferred languages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/StringsTable.h"
#include "support/TempHome.h"

using namespace foundation;
namespace fs = std::filesystem;

namespace {

// Missing parent folders are created first, then the text is written byte for byte in binary mode.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class BundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bundle::main().resetForTesting();
    // Table files are named language, then an optional table name, then .strings;
    // ru.Errors.strings supplies the Errors table for Russian only.
    root_ = fs::path(home_.path()) / "resources";
    write(root_ / "strings/en.strings",
          "/* English */\n\"locale\" = \"en\";\n\"Save\" = \"Save\";\n\"only.en\" = \"E\";\n");
    write(root_ / "strings/ru.strings", "\"locale\" = \"ru\";\n// comment\n\"Save\" = \"Сохранить\";\n");
    write(root_ / "strings/pt-BR.strings", "\"locale\" = \"pt\";\n");
    write(root_ / "strings/ru.Errors.strings", "\"oops\" = \"Ой\";\n");
    write(root_ / "about/aboutEn.html", "<p>about</p>");
    write(root_ / "logo.png", "root");
    write(root_ / "images/logo.png", "nested");
    // The root is set only after every file exists.
    Bundle::main().setResourcesRoot(root_.string());
  }
  void TearDown() override {
    Bundle::main().resetForTesting();
    Locale::setPreferredLanguages(std::nullopt);
  }
  testing_support::TempHome home_;
  fs::path root_;
};

}  // namespace

TEST_F(BundleTest, LocalizedStringsFollowPreferredLanguagesThenValueThenKey) {
  struct Case {
    std::vector<std::string> languages;
    const char* key;
    const char* value;
    const char* table;
    const char* expected;
  } cases[] = {
      {{"ru-RU", "en"}, "Save", "", "", "Сохранить"},
      {{"ru-RU", "en"}, "only.en", "", "", "E"},  // the next preferred language with the key
      {{"pt-BR"}, "locale", "", "", "pt"},
      {{"pt-PT"}, "locale", "", "", "en"},  // no Portuguese table but pt-BR: the development language
      {{"de"}, "Save", "", "", "Save"},
      {{"ru"}, "missing", "Fallback", "", "Fallback"},
      {{"ru"}, "missing", "", "", "missing"},
      {{"ru"}, "oops", "", "Errors", "Ой"},
      {{"en"}, "oops", "", "Errors", "oops"},
      {{"en"}, "Save", "", "Localizable", "Save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.languages.front()) + " " + c.key);
    Locale::setPreferredLanguages(c.languages);
    EXPECT_EQ(Bundle::main().localizedString(c.key, c.value, c.table), c.expected);
  }
}

TEST(StringsTableTest, FormatEscapesAndErrors) {
  auto table = StringsTable::parse(
      "/* multi\nline */ \"a\" = \"x\\\"y\\n\\U00e9\";\n bare_key = \"b\";\n\"self\";\n\"c\"=\"d\";", "test");
  EXPECT_EQ(table["a"], "x\"y\né");
  EXPECT_EQ(table["bare_key"], "b");
  EXPECT_EQ(table["self"], "self");
  EXPECT_EQ(table["c"], "d");

  ConsoleCapture console;
  auto broken = StringsTable::parse("\"ok\" = \"1\";\n\"bad\" = \"2\"\n\"later\" = \"3\";", "broken.strings");
  EXPECT_EQ(broken.size(), 1u);
  EXPECT_TRUE(console.contains("broken.strings: syntax error on line 3"));

  // JSON object text is accepted, but a non-string value such as 1 is left out.
  auto json = StringsTable::parse("{\"k\": \"v\", \"n\": 1}", "j");
  EXPECT_EQ(json, (std::map<std::string, std::string>{{"k", "v"}}));
}

TEST_F(BundleTest, ResourcesAreFoundByNameRootFirst) {
  auto& bundle = Bundle::main();
  EXPECT_EQ(bundle.pathForResource("aboutEn", "html"), (root_ / "about/aboutEn.html").string());
  EXPECT_EQ(bundle.dataForResource("logo", "png"), (Data{'r', 'o', 'o', 't'}));
  EXPECT_EQ(bundle.dataForResource("images/logo", "png"), (Data{'n', 'e', 's', 't', 'e', 'd'}));
  EXPECT_FALSE(bundle.pathForResource("missing", "png").has_value());
  // A path that climbs out of the root and an absolute path are both refused, even where a file
  // exists.
  EXPECT_FALSE(bundle.pathForResource("../resources/logo", "png").has_value());
  EXPECT_FALSE(bundle.pathForResource("/etc/passwd", "").has_value());
}

TEST_F(BundleTest, InfoDictionaryFromSettingsFileAndTestValues) {
  auto settings = fs::path(home_.path()) / "settings.json";
  write(settings,
        R"({"CFBundleShortVersionString": "2.3.1", "ParseServerURL": "http://127.0.0.1:1337/parse",
            "ParseMasterKey": "secret"})");
  auto& bundle = Bundle::main();
  // Before any settings file is loaded, the version reads 1.0.
  EXPECT_EQ(bundle.shortVersionString(), "1.0");
  ConsoleCapture console;
  EXPECT_TRUE(bundle.loadSettingsFile(settings.string()));
  EXPECT_EQ(bundle.shortVersionString(), "2.3.1");
  EXPECT_EQ(bundle.objectForInfoDictionaryKey("ParseServerURL"), Value("http://127.0.0.1:1337/parse"));
  // The master-key entry is refused on load, and its key name is printed to the console.
  EXPECT_FALSE(bundle.objectForInfoDictionaryKey("ParseMasterKey").has_value());
  EXPECT_TRUE(console.contains("ParseMasterKey"));
  EXPECT_EQ(bundle.bundleIdentifier(), "com.tesvane.app");

  bundle.setInfoValue("AdUnit", Value("ca-app-pub-test"));
  // Passing nullopt removes a key, including one that came from the settings file.
  bundle.setInfoValue("ParseServerURL", std::nullopt);
  EXPECT_EQ(bundle.objectForInfoDictionaryKey("AdUnit"), Value("ca-app-pub-test"));
  EXPECT_FALSE(bundle.objectForInfoDictionaryKey("ParseServerURL").has_value());

  write(settings, "[1, 2]");
  // A top-level array and a missing file both fail and leave the earlier loaded values in place.
  EXPECT_FALSE(bundle.loadSettingsFile(settings.string()));
  EXPECT_FALSE(bundle.loadSettingsFile((fs::path(home_.path()) / "absent.json").string()));
  EXPECT_EQ(bundle.shortVersionString(), "2.3.1");
}
