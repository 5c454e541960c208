/*
 * Exercises the process-wide file manager against a temporary device home, then checks several
 * small value types. The fixture resets the shared manager before and after each test, so revoked
 * app groups and injected failures do not carry over between tests. The mutating calls return a
 * value that tests false on success and carries an error otherwise. That is why success is checked
 * with EXPECT_FALSE, and why a failed move's code is read through that value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_set>

#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/IndexPath.h"
#include "platform/foundation/Progress.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UUID.h"
#include "support/TempHome.h"

using namespace foundation;
namespace fs = std::filesystem;

namespace {

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { fm_.resetForTesting(); }
  void TearDown() override { fm_.resetForTesting(); }
  // Builds a path under the current documents directory; doc("a.txt") gives the documents path
  // followed by "/a.txt".
  std::string doc(const std::string& name) const { return fm_.documentsDirectory() + "/" + name; }
  // Declared before fm_, so the temporary home exists before the manager reference is bound,
  // because members are initialised in declaration order.
  testing_support::TempHome home_;
  FileManager& fm_ = FileManager::defaultManager();
};

std::string text(const std::optional<Data>& d) { return d ? std::string(d->begin(), d->end()) : "<none>"; }

}  // namespace

TEST_F(FileManagerTest, DirectoriesComeFromTheDeviceHome) {
  EXPECT_EQ(fm_.documentsDirectory(), DeviceHome::documentsPath());
  EXPECT_EQ(fm_.cachesDirectory(), DeviceHome::cachesPath());
  EXPECT_EQ(fm_.temporaryDirectory(), DeviceHome::temporaryPath());
  EXPECT_EQ(fm_.containerURLForSecurityApplicationGroupIdentifier("group.tesvane.widget"),
            DeviceHome::appGroupPath("group.tesvane.widget"));
  // Revoking the grant makes the container lookup give nothing, and a name with a parent-directory
  // component is refused even without a revoke.
  fm_.setAppGroupGranted("group.tesvane.widget", false);
  EXPECT_FALSE(fm_.containerURLForSecurityApplicationGroupIdentifier("group.tesvane.widget"));
  EXPECT_FALSE(fm_.containerURLForSecurityApplicationGroupIdentifier("../escape"));
}

TEST_F(FileManagerTest, AtomicWritesMovesAndRemovals) {
  EXPECT_FALSE(fm_.writeAtomically(std::string("one"), doc("a.txt")));
  // The second atomic write replaces the first. The listing that follows holds only a.txt, which
  // shows that no temporary file is left next to it.
  EXPECT_FALSE(fm_.writeAtomically(std::string("two"), doc("a.txt")));
  EXPECT_EQ(text(fm_.contentsAtPath(doc("a.txt"))), "two");
  EXPECT_EQ(fm_.contentsOfDirectory(fm_.documentsDirectory()), std::vector<std::string>{"a.txt"});

  EXPECT_FALSE(fm_.writeAtomically(std::string("other"), doc("b.txt")));
  // Moving onto an existing file fails with code 516 and leaves the destination's contents as they
  // were.
  auto clash = fm_.moveItemAtPath(doc("a.txt"), doc("b.txt"));
  ASSERT_TRUE(clash);
  EXPECT_EQ(clash->code, 516);
  EXPECT_EQ(text(fm_.contentsAtPath(doc("b.txt"))), "other");

  EXPECT_FALSE(fm_.moveItemAtPath(doc("a.txt"), doc("c.txt")));
  EXPECT_FALSE(fm_.fileExistsAtPath(doc("a.txt")));
  EXPECT_EQ(text(fm_.contentsAtPath(doc("c.txt"))), "two");
  // Moving a source that does not exist reports an error.
  EXPECT_TRUE(fm_.moveItemAtPath(doc("missing"), doc("d.txt")));

  // One call creates every missing level of x/y/z.
  EXPECT_FALSE(fm_.createDirectory(doc("x/y/z")));
  EXPECT_FALSE(fm_.writeAtomically(Data(1000, 7), doc("x/y/z/big.bin")));
  EXPECT_FALSE(fm_.writeAtomically(Data(24, 7), doc("x/small.bin")));
  // 1000 + 24 = 1024: the size includes files in nested subdirectories as well as those at the
  // top.
  EXPECT_EQ(fm_.directorySize(doc("x")), 1024u);
  bool isDirectory = false;
  EXPECT_TRUE(fm_.fileExistsAtPath(doc("x/y"), isDirectory));
  EXPECT_TRUE(isDirectory);
  auto attrs = fm_.attributes(doc("x/y/z/big.bin"));
  ASSERT_TRUE(attrs);
  EXPECT_EQ(attrs->size, 1000u);
  EXPECT_GT(attrs->modificationDate.timeIntervalSince1970(), 1.6e9);
  // With the second argument false, creating the already existing x/y reports an error.
  EXPECT_TRUE(fm_.createDirectory(doc("x/y"), false));

  // Removal takes the whole tree; removing it a second time fails because nothing is left.
  EXPECT_FALSE(fm_.removeItemAtPath(doc("x")));
  EXPECT_FALSE(fm_.fileExistsAtPath(doc("x")));
  EXPECT_TRUE(fm_.removeItemAtPath(doc("x")));
  // An atomic write does not create missing parent folders.
  EXPECT_TRUE(fm_.writeAtomically(std::string("t"), doc("no/such/folder/f")));
  // No temporary files are left behind.
  EXPECT_EQ(fm_.contentsOfDirectory(fm_.documentsDirectory()), (std::vector<std::string>{"b.txt", "c.txt"}));
  // Listing a plain file gives no value rather than an empty list.
  EXPECT_FALSE(fm_.contentsOfDirectory(doc("b.txt")).has_value());
}

TEST_F(FileManagerTest, ExcludedFromBackupIsRecordedAndCanBeMadeToFail) {
  fm_.writeAtomically(std::string("x"), doc("cache.bin"));
  EXPECT_FALSE(fm_.isExcludedFromBackup(doc("cache.bin")));
  EXPECT_FALSE(fm_.setExcludedFromBackup(doc("cache.bin")));
  EXPECT_TRUE(fm_.isExcludedFromBackup(doc("cache.bin")));
  EXPECT_FALSE(fm_.setExcludedFromBackup(doc("cache.bin"), false));
  EXPECT_FALSE(fm_.isExcludedFromBackup(doc("cache.bin")));

  // The injected failure applies to one call only: the flag stays unset, and the next call
  // succeeds again.
  fm_.failNextExclude();
  EXPECT_TRUE(fm_.setExcludedFromBackup(doc("cache.bin")));
  EXPECT_FALSE(fm_.isExcludedFromBackup(doc("cache.bin")));
  EXPECT_FALSE(fm_.setExcludedFromBackup(doc("cache.bin")));
  // A path with no file behind it cannot be marked.
  EXPECT_TRUE(fm_.setExcludedFromBackup(doc("absent.bin")));
}

TEST(SmallTypesTest, IndexPathOrderAndHashing) {
  // Ordering compares the first number, then the second: {0,2} < {0,5} < {1,0}. The duplicate
  // {0,1} in the hashed set collapses, leaving 2 entries.
  std::set<IndexPath> ordered{{1, 0}, {0, 5}, {0, 2}};
  EXPECT_EQ(*ordered.begin(), (IndexPath{0, 2}));
  EXPECT_EQ(*ordered.rbegin(), (IndexPath{1, 0}));
  std::unordered_set<IndexPath> hashed{{0, 1}, {1, 0}, {0, 1}};
  EXPECT_EQ(hashed.size(), 2u);
  // forRow(3, 1) equals IndexPath{1, 3}: its arguments come in the reverse order of the brace
  // form.
  EXPECT_EQ(IndexPath::forRow(3, 1), (IndexPath{1, 3}));
}

TEST(SmallTypesTest, ProgressFraction) {
  struct Case {
    std::int64_t done, total;
    double fraction;
  } cases[] = {{0, 0, 0.0}, {5, -1, 0.0}, {1, 4, 0.25}, {4, 4, 1.0}};
  // A zero or negative total yields 0 instead of dividing; otherwise the result is done/total,
  // e.g. 1/4 = 0.25 and 4/4 = 1.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ((Progress{c.done, c.total}.fractionCompleted()), c.fraction);
}

TEST(SmallTypesTest, SeededRandomRepeatsAndStaysInRange) {
  Random::seed(42);
  std::vector<std::uint64_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::uniform(7));
  // Reseeding with the same value replays the same 20 draws.
  Random::seed(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::uniform(7), first[i]);
  for (auto v : first) EXPECT_LT(v, 7u);
  // Bounds of 0 and 1 both give 0.
  EXPECT_EQ(Random::uniform(0), 0u);
  EXPECT_EQ(Random::uniform(1), 0u);
}

TEST(SmallTypesTest, UuidFormatAndParsing) {
  UUID a, b;
  EXPECT_NE(a, b);
  std::string s = a.uuidString();
  ASSERT_EQ(s.size(), 36u);
  // Position 14 holds the version digit and position 19 a variant digit of 8, 9, A or B, as in
  // random UUIDs.
  EXPECT_EQ(s[14], '4');
  EXPECT_NE(std::string("89AB").find(s[19]), std::string::npos);
  EXPECT_EQ(UUID::fromString(s), a);
  // Lower-case input parses and prints back in upper case.
  EXPECT_EQ(UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->uuidString(),
            "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  // Refused: empty text, missing hyphens, a non-hex digit, and an underscore in a hyphen's place.
  for (const char* bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                          "E621E1F8-C36C-495A-93FC_0C247A3E6E5F"})
    EXPECT_FALSE(UUID::fromString(bad)) << bad;
}
