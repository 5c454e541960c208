#include <gtest/gtest.h>

#include "CatalogueFixture.h"
#include "catalogue/Associating.h"
#include "catalogue/FirRemoteConfig.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "catalogue/ResourceManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace testing_support {
namespace {

using foundation::Value;
using namespace tesvane;

using RemoteReadersTest = CatalogueTest;

TEST_F(RemoteReadersTest, IntegerReaderAppliesTheDefaultAndTheZeroRule) {
  setRemote({{"ads_inter_swipe_step", 0},
             {"ads_inter_downloads", "0"},
             {"secret_wallpaper", 2},
             {"load_threads", 2.5},
             {"ads_native_step", "12abc"},
             {"ads_banner_reload", "1e30"},
             {"ads_inter_timeout", -7}});
  struct Case {
    const char* key;
    std::int64_t defaultValue;
    bool notZero;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"ads_inter_swipe_step", 30, true, 30},
      {"ads_inter_downloads", 3, false, 0},
      {"secret_wallpaper", 1, false, 2},
      {"load_threads", 4, true, 4},
      {"load_threads", 4, false, 4},
      {"ads_native_step", 4, true, 4},
      {"ads_banner_reload", 40, true, 40},
      {"ads_inter_timeout", 20, true, -7},
      {"never_set", 5, false, 5},
      {"never_set", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(getRemoteConfigValueWithKey(c.key, c.defaultValue, c.notZero), c.expected);
  }
}

TEST_F(RemoteReadersTest, TextReaderAndKeyedLookup) {
  setRemote(
      {{"ads_banner_position", " top"}, {"secret_wallpaper_text", "Watch to unlock"}, {"admob_banner", ""}});
  EXPECT_EQ(getStringRemoteConfigValueWithKey("ads_banner_position"), " top");
  EXPECT_EQ(getStringRemoteConfigValueWithKey("privacy_policy_link"), std::nullopt);
  EXPECT_EQ(ResourceManager::string(ResourceID::secret_wallpaper_text), "Watch to unlock");
  EXPECT_EQ(ResourceManager::string(ResourceID::secret_wallpaper_title), "secret_wallpaper_title");
  EXPECT_EQ(ResourceManager::string(ResourceID::admob_banner), "admob_banner");
}

TEST_F(RemoteReadersTest, AdUnitIdsFallBackToTheBuiltInIds) {
  foundation::Bundle::main().setInfoValue("AdmobBannerUnitID", Value("built-in-banner"));
  foundation::Bundle::main().setInfoValue("AdmobRewardUnitID", Value("built-in-reward"));
  setRemote({{"admob_banner", ""}, {"admob_interstitial", "remote-inter"}});
  EXPECT_EQ(ResourceManager::adUnitID(ResourceID::admob_banner), "built-in-banner");
  EXPECT_EQ(ResourceManager::adUnitID(ResourceID::admob_interstitial), "remote-inter");
  EXPECT_EQ(ResourceManager::adUnitID(ResourceID::admob_reward), "built-in-reward");
}

TEST_F(RemoteReadersTest, CatalogueSwitches) {
  createCatalogue();
  EXPECT_FALSE(catalogue_->adsDisabledOnFirebaseServer());
  EXPECT_EQ(catalogue_->adsDisabledBetweenChangeCategory(), 40);
  EXPECT_EQ(catalogue_->loadThreadCount(), 4);
  setRemote({{"ads_disabled", 1}, {"ads_inter_category_timeout", 0}, {"load_threads", 0}});
  EXPECT_TRUE(catalogue_->adsDisabledOnFirebaseServer());
  EXPECT_EQ(catalogue_->adsDisabledBetweenChangeCategory(), 0);
  EXPECT_EQ(catalogue_->loadThreadCount(), 4);
  EXPECT_TRUE(catalogue_->showSplashScreenBeforeAd());
}

TEST_F(RemoteReadersTest, ConstantTables) {
  EXPECT_STREQ(FirRemoteConfig::Keys::inter_show_after_close_wallpaper, "inter_show_after_close_wallpaper");
  EXPECT_EQ(FirRemoteConfig::DefaultStates::ads_banner_reload, 40);
  EXPECT_STREQ(FirRemoteConfigConstants::url_eula(), "terms_of_use_link");
  EXPECT_EQ(FirRemoteConfigConstants::early_access_items_default(), 3);
}

TEST_F(RemoteReadersTest, InterstitialSpacing) {
  auto& defaults = foundation::UserDefaults::standard();
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());
  const auto stored = defaults.dateForKey("showInterstitialWithMinimalTimeout");
  EXPECT_EQ(stored, wallClock(0));
  runFor(5);
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
  EXPECT_EQ(defaults.dateForKey("showInterstitialWithMinimalTimeout"), stored);
  runFor(15);
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());

  // The clock set back behind the stored time: no interstitial until it passes that time by the timeout.
  foundation::RunLoop::moveWallClock(-100);
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
  foundation::RunLoop::moveWallClock(119);
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
  foundation::RunLoop::moveWallClock(1);
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());

  defaults.setObject(Value("not a date"), "showInterstitialWithMinimalTimeout");
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());
  setRemote({{"ads_inter_timeout", 60}});
  runFor(30);
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
}

}  // namespace
}  // namespace testing_support
