#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/HostSettings.h"

using tesvane::host::HostSettings;

namespace {
std::vector<std::string> warnings;
void collect(const std::string& line) { warnings.push_back(line); }
}  // namespace

TEST(HostSettings, ReadsTheServerEnvFileWithoutItsSecrets) {
  warnings.clear();
  auto s = HostSettings::parse(
      "# written by the server\n"
      "TESVANE_SERVER_URL=http://127.0.0.1:1337/parse/tesvane-new\n"
      "export TESVANE_APP_ID=\"app id\"\n"
      "TESVANE_CLIENT_KEY = key=with=equals \n"
      "TESVANE_MASTER_KEY=topsecret\n"
      "PG_PASSWORD=hidden\n"
      "\n"
      "this line is wrong\n"
      "=novalue\n",
      "env", collect);
  EXPECT_EQ(s.serverURL, "http://127.0.0.1:1337/parse/tesvane-new");
  EXPECT_EQ(s.applicationId, "app id");
  EXPECT_EQ(s.clientKey, "key=with=equals");
  EXPECT_TRUE(s.hasServer());
  EXPECT_EQ(s.values.count("TESVANE_MASTER_KEY"), 0u);
  EXPECT_EQ(s.values.count("PG_PASSWORD"), 0u);
  EXPECT_EQ(warnings, (std::vector<std::string>{"settings env line 8: not KEY=VALUE, skipped",
                                                "settings env line 9: not KEY=VALUE, skipped"}));
}

TEST(HostSettings, WithoutServerKeysThereIsNoServer) {
  EXPECT_FALSE(HostSettings::parse("TESVANE_SERVER_URL=http://x\n").hasServer());
  EXPECT_FALSE(HostSettings::load("/nonexistent/settings/env"));
}

// A run by hand gets the demo's app settings; a named file or an empty variable (the tests' own) wins.
TEST(HostSettings, ARunByHandUsesTheDemosAppSettingsUnlessToldOtherwise) {
  const char* source = std::getenv("TESVANE_SOURCE_DIR");
  ASSERT_TRUE(source) << "the tests run with TESVANE_SOURCE_DIR set";
  const std::string demo = std::string(source) + "/host/demo/settings.json";
  struct Case {
    const char* before;  // null: unset
    std::string expected;
  };
  for (const auto& c : {Case{nullptr, demo}, Case{"", ""}, Case{"/tmp/mine.json", "/tmp/mine.json"}}) {
    if (c.before) {
      ::setenv("TESVANE_SETTINGS", c.before, 1);
    } else {
      ::unsetenv("TESVANE_SETTINGS");
    }
    EXPECT_EQ(HostSettings::useDemoAppSettingsUnlessSet(source), c.expected);
    const char* after = std::getenv("TESVANE_SETTINGS");
    ASSERT_TRUE(after);
    EXPECT_EQ(std::string(after), c.before ? std::string(c.before) : demo);
  }
  EXPECT_EQ(HostSettings::useDemoAppSettingsUnlessSet(""), "/tmp/mine.json");
  ::unsetenv("TESVANE_SETTINGS");
  EXPECT_EQ(HostSettings::useDemoAppSettingsUnlessSet("/nonexistent/source"), "");
  EXPECT_FALSE(std::getenv("TESVANE_SETTINGS"));
}

namespace {

// A folder tree of its own under the system's temporary folder, removed at the end.
struct FakeTree {
  std::filesystem::path root;
  FakeTree() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tesvane-tree-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) root = tmpl;
  }
  ~FakeTree() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void file(const std::string& relative) {
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "x";
  }
  void checkout(const std::string& folder) {
    file(folder + "/host/demo/settings.json");
    file(folder + "/server/tesvane-server");
  }
};

}  // namespace

// A copied build finds the settings of the checkout it runs from, not those of the folder it was built in.
TEST(HostSettings, AnExecutableReadsTheCheckoutItRunsFrom) {
  FakeTree tree;
  ASSERT_FALSE(tree.root.empty());
  tree.checkout("original");
  tree.checkout("copy");
  tree.checkout("copy/vendor/nested");
  tree.file("half/host/demo/settings.json");  // no server beside: not a checkout
  const std::string builtFrom = (tree.root / "original").string();
  struct Case {
    std::string executable;
    std::string expected;  // relative to the tree; "" for the folder it was built from
  };
  for (const auto& c : {Case{"copy/build/release/host/tesvane", "copy"},
                        Case{"original/build/asan/host/tesvane-widget", "original"},
                        Case{"copy/vendor/nested/build/tesvane", "copy/vendor/nested"},
                        Case{"half/build/host/tesvane", ""}, Case{"elsewhere/bin/tesvane", ""}}) {
    tree.file(c.executable);
    const auto expected = c.expected.empty() ? builtFrom : (tree.root / c.expected).string();
    EXPECT_EQ(HostSettings::checkoutOf((tree.root / c.executable).string(), builtFrom), expected)
        << c.executable;
  }
}

// The env file a copied checkout brought along belongs to the server of the folder it was copied from: used,
// the copy's app would talk to (and write into) the original's server.
TEST(HostSettings, TheDefaultEnvFileIsOnlyThatOfThisCheckoutsServer) {
  FakeTree tree;
  ASSERT_FALSE(tree.root.empty());
  tree.file("server/.data/env");
  const std::string saved = std::getenv("TESVANE_SERVER_DATA") ? std::getenv("TESVANE_SERVER_DATA") : "";
  ::unsetenv("TESVANE_SERVER_DATA");
  struct Case {
    std::string dataLine;  // the env file's TESVANE_SERVER_DATA line
    bool used;
  };
  const std::string own = (tree.root / "server/.data").string();
  for (const auto& c :
       {Case{"TESVANE_SERVER_DATA=" + own, true}, Case{"TESVANE_SERVER_DATA=" + own + "/", true},
        Case{"", true},  // written by hand, or before the server named its folder
        Case{"TESVANE_SERVER_DATA=/elsewhere/original/server/.data", false}}) {
    std::ofstream(tree.root / "server/.data/env")
        << "TESVANE_SERVER_URL=http://127.0.0.1:20001/parse/tesvane-new\n"
        << c.dataLine << "\n";
    EXPECT_EQ(HostSettings::defaultPath(tree.root.string()), c.used ? own + "/env" : "") << c.dataLine;
  }
  if (!saved.empty()) ::setenv("TESVANE_SERVER_DATA", saved.c_str(), 1);
}
