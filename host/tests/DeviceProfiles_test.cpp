/*
 * Checks that DeviceProfiles finds profiles by loosely written names and that the default is the
 * notched iPhone X.
 */
#include <gtest/gtest.h>

#include "host/DeviceProfiles.h"

using tesvane::host::DeviceProfiles;

TEST(DeviceProfiles, NamesMatchWithoutCaseBlanksOrPunctuation) {
  struct Case {
    const char* asked;
    const char* machine;
  };
  // "iPhone X" and "iphone-x" name the same machine, and a bare "ipad" finds iPad6,11.
  const Case cases[] = {
      {"iPhone X", "iPhone10,3"},   {"iphone-x", "iPhone10,3"},   {"iPhone SE (1st gen)", "iPhone8,4"},
      {"iphone se", "iPhone8,4"},   {"iPhone 8", "iPhone10,1"},   {"iPhone 8 Plus", "iPhone10,2"},
      {"iphone11", "iPhone12,1"},   {"iPad (9.7\")", "iPad6,11"}, {"ipad", "iPad6,11"},
      {"ipad-pro-12.9", "iPad6,7"},
  };
  for (const auto& c : cases) {
    auto p = DeviceProfiles::named(c.asked);
    ASSERT_TRUE(p) << c.asked;
    EXPECT_EQ(p->machine, c.machine) << c.asked;
  }
  // A family name alone, a model not in the list, an empty name and punctuation alone all find
  // nothing.
  for (const char* unknown : {"", "iPhone", "iPhone 12", "()"})
    EXPECT_FALSE(DeviceProfiles::named(unknown)) << unknown;
}

TEST(DeviceProfiles, DefaultIsTheNotchedIPhoneX) {
  const auto& p = DeviceProfiles::defaultProfile();
  EXPECT_EQ(p.name, "iPhone X");
  EXPECT_EQ(p.screenSize, (uikit::Size{375, 812}));
  EXPECT_TRUE(p.hasNotch());
  for (const auto& other : DeviceProfiles::all()) {
    // Across all profiles, a notch goes exactly with a screen height of 812 or 896.
    bool notched = other.screenSize.height == 812 || other.screenSize.height == 896;
    EXPECT_EQ(other.hasNotch(), notched) << other.name;
  }
}
