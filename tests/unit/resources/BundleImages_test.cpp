// Every picture the app asks for by name is in the bundle, readable and of the size its screen expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "ads/AdmobNativeView.h"
#include "browsing/SecretWallpaperView.h"
#include "extensions/widget/TodayViewController.h"
#include "menu/TableViewCell.h"
#include "platform/uikit/Image.h"
#include "support/AppSources.h"
#include "support/SourceDir.h"

namespace {

struct Named {
  const char* name;
  // Pixels; 0 when any size will do.
  int width = 0;
  int height = 0;
};

// The names the code asks for, including those it builds at run time (device suffixes, "<network>.png").
const Named kBundleImages[] = {
    // Pager and base screen buttons.
    {"Save.png", 44, 44},
    {"Favor.png", 44, 44},
    {"Favor_empty.png", 44, 44},
    {"blur_icon.png", 44, 44},
    {"thumb_up_button.png", 44, 44},
    {"live_big.png", 44, 44},
    {"live.png", 24, 24},
    {"BackToGrid.png", 40, 40},
    {"Menu_icon.png", 40, 40},
    {"Rate_icon.png", 40, 40},
    {"play_secret.png", 200, 60},
    {"secret_wallpaper-42.jpg"},
    {"slideThumb.png", 34, 34},
    {"Star.png", 30, 28},
    {"icButtonArrowRight", 48, 48},
    // The home-screen preview's icon grids, in points.
    {"Icons-4.png", 320, 480},
    {"Icons-5.png", 320, 568},
    {"Icons-6.png", 375, 667},
    {"Icons-6p.png", 414, 736},
    {"Icons-X.png", 375, 812},
    {"Icons.png", 768, 1024},
    {"Icons-hor.png", 1024, 768},
    // Start screens and page placeholders, in device pixels.
    {"StartScreen-6p.png", 1242, 2208},
    {"StartScreen-X.png", 1125, 2436},
    {"StartScreeniPad.png", 1536, 2048},
    {"StartScreeniPadHor-pro.png", 2732, 2048},
    {"LoadScreen-4.png", 640, 960},
    {"LoadScreen-5.png", 640, 1136},
    {"LoadScreen-6.png", 750, 1334},
    {"LoadScreen-6p.png", 1242, 2208},
    {"LoadScreen-X.png", 1125, 2436},
    {"LoadScreen.png", 1536, 2048},
    {"LoadScreen-m.png", 768, 1024},
    {"LoadScreenHor.png", 2048, 1536},
    {"LoadScreenHor-m.png", 1024, 768},
    // Menu, tabs, info and the home-screen shortcuts.
    {"NEW.png"},
    {"ALL.png"},
    {"fire.png"},
    {"arrow.png"},
    {"tesvane_new.png"},
    {"tesvane_all.png"},
    {"tesvane_popular.png"},
    {"tesvane_favorites.png"},
    {"rate.png"},
    {"apps.png"},
    {"about.png"},
    {"facebook.png", 40, 40},
    {"instagram.png", 40, 40},
    {"twitter.png", 40, 40},
    {"mail.png", 40, 40},
    {"Settings.png"},
    {"Settings_b.png"},
    {"Kalto_Settings.png"},
    {"Kalto_Settings_b.png"},
    {"Info.png"},
    {"Info_b.png"},
    {"Kalto_Info.png"},
    {"Kalto_Info_b.png"},
    {"Categories.png"},
    {"Categories_b.png"},
    {"Kalto_Categories.png"},
    {"Kalto_Categories_b.png"},
    // The top lists' region badges.
    {"2018.png"},
    {"calendar.png"},
    {"eagle.png"},
    {"llama.png"},
    {"leo.png"},
    {"camel.png"},
    {"dog.png"},
    {"panda.png"},
    {"kangaroo.png"},
    {"dove.png"},
    // Native ad ratings.
    {"stars_5", 80, 16},
    {"stars_4_5", 80, 16},
    {"stars_4", 80, 16},
    {"stars_3_5", 80, 16},
};

// Literals such as "name.png" in a source text (not the ends of links or formats like "%@-4.png").
std::vector<std::string> pictureLiterals(const std::string& source) {
  std::vector<std::string> names;
  auto nameChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || c == '-';
  };
  for (const char* ext : {".png\"", ".jpg\"", ".jpeg\""}) {
    for (auto at = source.find(ext); at != std::string::npos; at = source.find(ext, at + 1)) {
      auto begin = at;
      while (begin > 0 && nameChar(source[begin - 1])) --begin;
      if (begin == at || begin == 0 || source[begin - 1] != '"' || source[begin] == '-') continue;
      names.push_back(source.substr(begin, at - begin) + std::string(ext, std::strlen(ext) - 1));
    }
  }
  return names;
}

bool inTable(const std::string& name) {
  return std::any_of(std::begin(kBundleImages), std::end(kBundleImages),
                     [&](const Named& n) { return name == n.name; });
}

class BundleImagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uikit::Image::setResourceDirectory(testing_support::sourceDir() + "/resources/images");
    uikit::Image::resetNamedImages();
  }
  void TearDown() override {
    uikit::Image::resetNamedImages();
    uikit::Image::setResourceDirectory("");
  }
};

TEST_F(BundleImagesTest, EveryNameTheAppUsesIsAReadablePictureOfItsSize) {
  for (const auto& n : kBundleImages) {
    auto image = uikit::Image::imageNamed(n.name);
    ASSERT_TRUE(image) << n.name << " is missing from resources/images";
    if (n.width) {
      EXPECT_EQ(image->pixelWidth(), n.width) << n.name;
      EXPECT_EQ(image->pixelHeight(), n.height) << n.name;
    }
    // A damaged file decodes to clear pixels: something must be drawn.
    const auto& rgba = image->rgba();
    ASSERT_EQ(rgba.size(), std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight()) * 4)
        << n.name;
    bool drawn = false;
    for (std::size_t i = 3; i < rgba.size() && !drawn; i += 4) drawn = rgba[i] != 0;
    EXPECT_TRUE(drawn) << n.name << " is blank";
  }
}

TEST_F(BundleImagesTest, NamesTheCodeBuildsAreInTheTable) {
  std::vector<std::string> built(tesvane::TableViewCell::imagesArray());
  built.push_back(tesvane::SecretWallpaperView::kPlayImageName);
  built.push_back(tesvane::TodayViewController::kSecretImageName);
  for (double rating : {3.5, 4.0, 4.5, 5.0})
    built.push_back(*tesvane::AdmobNativeView::imageForStars(rating));
  for (const auto& name : built) EXPECT_TRUE(inTable(name)) << name;
}

// A picture name written in the app's sources must be in the table above (and so in the bundle).
TEST_F(BundleImagesTest, EveryPictureNameInTheSourcesIsInTheTable) {
  namespace fs = std::filesystem;
  // Literals that name no bundle picture: the file a shared picture is written to.
  const std::set<std::string> notBundled = {"image.jpeg"};
  const int files = testing_support::forEachAppSource([&](const auto& path, const std::string& text) {
    for (const auto& name : pictureLiterals(text)) {
      if (notBundled.count(name)) continue;
      EXPECT_TRUE(inTable(name)) << name << " (" << path.string() << ") has no picture in the table";
    }
  });
  EXPECT_GT(files, 0) << "no sources under " << testing_support::sourceDir();
}

}  // namespace
