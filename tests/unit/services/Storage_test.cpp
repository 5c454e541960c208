/*
 * Checks how Storage<T> reads and writes one user-defaults key with a fallback value, on the full
 * ServicesTest installation. Reads accept only stored values that fit T and otherwise return the
 * fallback without changing what is stored; setValue stores the value as the kind of T.
 */
#include "catalogue/Storage.h"

#include "ServicesTest.h"

namespace {

using foundation::Value;
using tesvane::Storage;

class StorageTest : public services_test::ServicesTest {};

TEST_F(StorageTest, IntegerReads) {
  struct Case {
    std::optional<Value> stored;
    std::int64_t expected;
  };
  // Integers come from whole numbers, integral doubles and booleans, where true gives 1; a
  // fractional double, a numeric string, an array or no value give the fallback 9.
  const Case cases[] = {
      {std::nullopt, 9},
      {Value(5), 5},
      {Value(2.0), 2},
      {Value(2.5), 9},
      {Value("7"), 9},
      {Value(true), 1},
      {Value(Value::Array{}), 9},
  };
  // One Storage object serves every case, so each read has to reflect the defaults as they are
  // now.
  Storage<std::int64_t> count("wallpapers_swiped", 9);
  for (const auto& c : cases) {
    if (c.stored) {
      defaults().setObject(*c.stored, "wallpapers_swiped");
    } else {
      defaults().removeObjectForKey("wallpapers_swiped");
    }
    EXPECT_EQ(count.value(), c.expected) << (c.stored ? c.stored->description() : "absent");
    // A read never writes: a value of another kind stays in place.
    EXPECT_EQ(defaults().objectForKey("wallpapers_swiped"), c.stored);
  }
}

TEST_F(StorageTest, BooleanAndTextReads) {
  Storage<bool> flag("cohort_data", false);
  Storage<std::string> text("push_permission", "unknown");
  struct Case {
    Value stored;
    bool flag;
    std::string text;
  };
  // The flag reads true for true and 1, and false for 0, for 2 and for strings such as YES; the
  // text reads only strings and gives the fallback unknown for anything else.
  const Case cases[] = {
      {Value(true), true, "unknown"}, {Value(0), false, "unknown"}, {Value(1), true, "unknown"},
      {Value(2), false, "unknown"},   {Value("YES"), false, "YES"}, {Value("granted"), false, "granted"},
  };
  for (const auto& c : cases) {
    defaults().setObject(c.stored, "cohort_data");
    defaults().setObject(c.stored, "push_permission");
    EXPECT_EQ(flag.value(), c.flag) << c.stored.description();
    EXPECT_EQ(text.value(), c.text) << c.stored.description();
  }
}

TEST_F(StorageTest, WritesStoreTheValue) {
  Storage<std::int64_t> count("changed_categories", 0);
  // Two read-then-write steps from 0 store 2 as an integer value.
  count.setValue(count.value() + 1);
  count.setValue(count.value() + 1);
  EXPECT_EQ(defaults().objectForKey("changed_categories"), Value(2));
  Storage<bool> flag("cohort_data", false);
  flag.setValue(true);
  EXPECT_EQ(defaults().objectForKey("cohort_data"), Value(true));
}

}  // namespace
