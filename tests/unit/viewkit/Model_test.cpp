/*
 * Checks the mapping from machine identifier strings to the Model enumeration, and from each case
 * to its display name through rawValue. Matching is exact. Listed identifiers map to their case,
 * while unknown, differently cased, padded, empty, NUL-extended or non-UTF-8 strings fall to
 * Model::unrecognized. Every case up to unrecognized is expected to yield a distinct name.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/Model.h"

using tesvane::Model;
using tesvane::modelForIdentifier;
using tesvane::rawValue;

TEST(Model, IdentifiersMapToTheirModel) {
  struct Case {
    const char* identifier;
    Model model;
    const char* name;
  };
  // Several identifiers can share one case, as the two simulator architectures and the two iPhone
  // X entries show.
  const Case cases[] = {
      {"x86_64", Model::simulator, "simulator/sandbox"},
      {"i386", Model::simulator, "simulator/sandbox"},
      {"iPod5,1", Model::iPod5, "iPod 5"},
      {"iPad3,4", Model::iPad4, "iPad 4"},
      {"iPhone6,2", Model::iPhone5S, "iPhone 5S"},
      {"iPhone5,4", Model::iPhone5C, "iPhone 5C"},
      {"iPad6,11", Model::iPadPro9_7, "iPad Pro 9.7\""},
      {"iPad6,12", Model::iPadPro9_7_cell, "iPad Pro 9.7\" cellular"},
      {"iPad7,4", Model::iPadPro10_5_cell, "iPad Pro 10.5\" cellular"},
      {"iPad6,7", Model::iPadPro12_9, "iPad Pro 12.9\""},
      {"iPhone8,4", Model::iPhoneSE, "iPhone SE"},
      {"iPhone9,3", Model::iPhone7, "iPhone 7"},
      {"iPhone9,4", Model::iPhone7plus, "iPhone 7 Plus"},
      {"iPhone10,1", Model::iPhone8, "iPhone 8"},
      {"iPhone10,2", Model::iPhone8plus, "iPhone 8 Plus"},
      {"iPhone10,3", Model::iPhoneX, "iPhone X"},
      {"iPhone10,6", Model::iPhoneX, "iPhone X"},
      {"iPhone11,6", Model::iPhoneXSMax, "iPhone XS Max"},
      {"iPhone11,8", Model::iPhoneXR, "iPhone XR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(modelForIdentifier(c.identifier), c.model) << c.identifier;
    EXPECT_EQ(rawValue(modelForIdentifier(c.identifier)), c.name) << c.identifier;
  }
}

TEST(Model, IdentifiersOutsideTheTableAreUnrecognized) {
  // "iPhone10,4" and "iPhone10,5" are real devices the table leaves out; later devices too.
  for (const std::string& id :
       std::vector<std::string>{"iPhone10,4", "iPhone10,5", "iPhone12,1", "iPhone10,3 ", "iphone10,3", "",
                                "arm64", std::string("iPhone10,3\0", 11)}) {
    EXPECT_EQ(modelForIdentifier(id), Model::unrecognized) << id;
  }
  EXPECT_EQ(rawValue(Model::unrecognized), "?unrecognized?");
}

TEST(Model, MachineBytesThatAreNotUtf8AreUnrecognized) {
  EXPECT_EQ(modelForIdentifier("iPhone10,3\xff"), Model::unrecognized);
  EXPECT_EQ(modelForIdentifier("\xc3"), Model::unrecognized);
}

TEST(Model, EveryCaseHasItsOwnDisplayName) {
  std::set<std::string> names;
  // The loop counts on cases being numbered from 0 with unrecognized last, so it visits each of
  // them. Any two cases sharing a name would shrink the set below 39.
  for (int i = 0; i <= static_cast<int>(Model::unrecognized); ++i)
    names.insert(rawValue(static_cast<Model>(i)));
  EXPECT_EQ(names.size(), 39u);
}
