/*
 * Tests for the remote-configuration readers, run on the shared CatalogueTest fixture, where
 * setRemote replaces the served values before each read. Integer reads fall back to a default for
 * unset or unparsable values, with an optional rule that also turns zero into the default. Text
 * reads and ResourceManager lookups fall back to nullopt, to the key's own name, or to the
 * bundle's built-in ad unit ids. Catalogue switches read their own keys, and key constants are
 * matched to their spelled-out names. The interstitial gate is checked against a timestamp it
 * keeps in UserDefaults while the fixture moves the wall clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "CatalogueFixture.h"
#include "catalogue/Associating.h"
#include "catalogue/FirRemoteConfig.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "catalogue/FirUserProperties.h"
#include "catalogue/FirUserPropertiesConstants.h"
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
  // Each value probes one parse path: a literal zero, zero as text, a plain integer, a fraction,
  // trailing junk, an out-of-range exponent and a negative number.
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
  // Traced: the swipe step is 0 with the zero rule on, so it reads as 30. The text "0" with the
  // rule off parses to 0. Both 2.5 and "12abc" are rejected whole, so they read as the default
  // rather than 2 or 12. "1e30" also gives the default. The value -7 passes even with the rule on,
  // because the rule rejects only zero. An unset key returns its default, even when that default
  // is 0.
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
    // Each case checks through SCOPED_TRACE so a failure names the key, since load_threads and
    // never_set appear twice.
    SCOPED_TRACE(c.key);
    EXPECT_EQ(getRemoteConfigValueWithKey(c.key, c.defaultValue, c.notZero), c.expected);
  }
}

TEST_F(RemoteReadersTest, TextReaderAndKeyedLookup) {
  setRemote(
      {{"ads_banner_position", " top"}, {"secret_wallpaper_text", "Watch to unlock"}, {"admob_banner", ""}});
  // The leading space is kept, so text values come back untrimmed. A key that was never set gives
  // nullopt rather than an empty string.
  EXPECT_EQ(getStringRemoteConfigValueWithKey("ads_banner_position"), " top");
  EXPECT_EQ(getStringRemoteConfigValueWithKey("privacy_policy_link"), std::nullopt);
  EXPECT_EQ(ResourceManager::string(ResourceID::secret_wallpaper_text), "Watch to unlock");
  // When the value is unset, ResourceManager::string returns the key's own name. An empty remote
  // value such as admob_banner's gets the same treatment.
  EXPECT_EQ(ResourceManager::string(ResourceID::secret_wallpaper_title), "secret_wallpaper_title");
  EXPECT_EQ(ResourceManager::string(ResourceID::admob_banner), "admob_banner");
}

TEST_F(RemoteReadersTest, AdUnitIdsFallBackToTheBuiltInIds) {
  foundation::Bundle::main().setInfoValue("AdmobBannerUnitID", Value("built-in-banner"));
  foundation::Bundle::main().setInfoValue("AdmobRewardUnitID", Value("built-in-reward"));
  setRemote({{"admob_banner", ""}, {"admob_interstitial", "remote-inter"}});
  // An empty remote unit id loses to the bundle's Info value, and a non-empty one wins. The reward
  // id is unset remotely, so it also comes from the bundle.
  EXPECT_EQ(ResourceManager::adUnitID(ResourceID::admob_banner), "built-in-banner");
  EXPECT_EQ(ResourceManager::adUnitID(ResourceID::admob_interstitial), "remote-inter");
  EXPECT_EQ(ResourceManager::adUnitID(ResourceID::admob_reward), "built-in-reward");
}

TEST_F(RemoteReadersTest, CatalogueSwitchesFollowTheirKeysAndZeroRules) {
  struct Case {
    const char* key;
    std::function<std::int64_t()> read;
    std::int64_t unset;
    std::int64_t remote7;
    std::int64_t remote0;
  };
  // The catalogue has to exist before the loop, because the lambdas read catalogue_ through the
  // captured this on each call.
  createCatalogue();
  // Each row gives the reading with nothing set, with 7 and with 0. ads_disabled reads 7 as 1, so
  // it acts as a flag. The category timeout passes 0 through. load_threads has the zero rule, so 0
  // reads as its default of 4.
  const Case cases[] = {
      {"ads_disabled", [this] { return std::int64_t{catalogue_->adsDisabledOnFirebaseServer()}; }, 0, 1, 0},
      {"ads_inter_category_timeout", [this] { return catalogue_->adsDisabledBetweenChangeCategory(); }, 40, 7,
       0},
      {"load_threads", [this] { return std::int64_t{catalogue_->loadThreadCount()}; }, 4, 7, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    setRemote({});
    EXPECT_EQ(c.read(), c.unset);
    setRemote({{c.key, 7}});
    EXPECT_EQ(c.read(), c.remote7);
    setRemote({{c.key, 0}});
    EXPECT_EQ(c.read(), c.remote0);
  }
  // This is checked after the loop, when the remote values hold only load_threads set to 0.
  EXPECT_TRUE(catalogue_->showSplashScreenBeforeAd());
}

TEST_F(RemoteReadersTest, KeyNamesAndDefaults) {
  // Every integer key the app reads, with its built-in default, as the remote configuration defines them.
  struct IntegerKey {
    const char* constant;
    std::int64_t constantDefault;
    const char* key;
    std::int64_t defaultValue;
  };
  namespace Keys = FirRemoteConfig::Keys;
  namespace Defaults = FirRemoteConfig::DefaultStates;
  using C = FirRemoteConfigConstants;
  // Each row pairs a header constant and its default with the expected spelling and number, for
  // both the FirRemoteConfig namespaces and the FirRemoteConfigConstants accessors.
  const IntegerKey integers[] = {
      {Keys::ads_banner_reload, Defaults::ads_banner_reload, "ads_banner_reload", 40},
      {Keys::ads_native_step, Defaults::ads_native_step, "ads_native_step", 4},
      {Keys::ads_inter_timeout, Defaults::ads_inter_timeout, "ads_inter_timeout", 20},
      {Keys::ads_inter_downloads, Defaults::ads_inter_downloads, "ads_inter_downloads", 3},
      {Keys::ads_inter_swipe_step, Defaults::ads_inter_swipe_step, "ads_inter_swipe_step", 30},
      {Keys::onboarding_disable_skip, Defaults::onboarding_disable_skip, "onboarding_disable_skip", 0},
      {Keys::onboarding_start_delay, Defaults::onboarding_start_delay, "onboarding_start_delay", 0},
      {Keys::inter_show_after_close_wallpaper, Defaults::inter_show_after_close_wallpaper,
       "inter_show_after_close_wallpaper", 0},
      {C::ads_disabled_key(), C::ads_disabled_default(), "ads_disabled", 0},
      {C::ads_inter_category_timeout_key(), C::ads_inter_category_timeout_default(),
       "ads_inter_category_timeout", 40},
      {C::load_threads_key(), C::load_threads_default(), "load_threads", 4},
      {C::secret_wallpaper_key(), C::secret_wallpaper_default(), "secret_wallpaper", 1},
      {C::early_access_items_key(), C::early_access_items_default(), "early_access_items", 3},
  };
  Value::Dictionary remote;
  // The 13 keys get the values 100 to 112, one distinct value each. A constant that names another
  // key's value therefore reads the wrong number instead of passing by chance.
  for (std::size_t i = 0; i < std::size(integers); ++i) remote[integers[i].key] = 100 + static_cast<int>(i);
  setRemote(remote);
  for (std::size_t i = 0; i < std::size(integers); ++i) {
    const IntegerKey& k = integers[i];
    SCOPED_TRACE(k.key);
    // EXPECT_STREQ compares the characters, so a constant that is the same text in other storage
    // still passes.
    EXPECT_STREQ(k.constant, k.key);
    EXPECT_EQ(k.constantDefault, k.defaultValue);
    // The zero rule is left at its default here. The served values are all nonzero, so only the
    // key lookup is tested.
    EXPECT_EQ(getRemoteConfigValueWithKey(k.constant, k.constantDefault), 100 + static_cast<std::int64_t>(i));
  }

  // Text keys and analytics names.
  const std::pair<const char*, const char*> texts[] = {
      {Keys::ads_banner_position, "ads_banner_position"},
      {C::url_privacy(), "privacy_policy_link"},
      {C::url_eula(), "terms_of_use_link"},
      {FirUserProperties::downloads_count, "downloads_count"},
      {FirUserProperties::favorites_count, "favorites_count"},
      {FirUserPropertiesConstants::push_permission_key(), "push_permission"},
      {FirUserPropertiesConstants::push_permission_unknown(), "unknown"},
      {FirUserPropertiesConstants::push_permission_granted(), "granted"},
      {FirUserPropertiesConstants::push_permission_not_granted(), "not_granted"},
  };
  // These are compared as text only, since none of them is read through the remote values here.
  for (const auto& [constant, text] : texts) EXPECT_STREQ(constant, text);

  // Each resource id reads the key of its own name.
  const std::pair<ResourceID, const char*> resources[] = {
      {ResourceID::onboard_v2_screen1_title, "onboard_v2_screen1_title"},
      {ResourceID::onboard_v2_screen1_text, "onboard_v2_screen1_text"},
      {ResourceID::onboard_v2_screen1_button, "onboard_v2_screen1_button"},
      {ResourceID::onboard_v2_screen1_background, "onboard_v2_screen1_background"},
      {ResourceID::onboard_v2_screen2_title, "onboard_v2_screen2_title"},
      {ResourceID::onboard_v2_screen2_text, "onboard_v2_screen2_text"},
      {ResourceID::onboard_v2_screen2_button, "onboard_v2_screen2_button"},
      {ResourceID::onboard_v2_screen2_background, "onboard_v2_screen2_background"},
      {ResourceID::secret_wallpaper_text, "secret_wallpaper_text"},
      {ResourceID::secret_wallpaper_title, "secret_wallpaper_title"},
      {ResourceID::privacy_policy_link, "privacy_policy_link"},
      {ResourceID::terms_of_use_link, "terms_of_use_link"},
      {ResourceID::admob_banner, "admob_banner"},
      {ResourceID::admob_interstitial, "admob_interstitial"},
      {ResourceID::admob_reward, "admob_reward"},
  };
  Value::Dictionary resourceTexts;
  // Each key is served "text of <key>", so a resource id that read a neighbour's key would return
  // the wrong text.
  for (const auto& [id, key] : resources) resourceTexts[key] = std::string("text of ") + key;
  setRemote(resourceTexts);
  for (const auto& [id, key] : resources) {
    // rawValue gives the key that the id looks up. ResourceManager::string then returns the served
    // text for that key.
    EXPECT_EQ(rawValue(id), key);
    EXPECT_EQ(ResourceManager::string(id), std::string("text of ") + key);
  }
}

TEST_F(RemoteReadersTest, InterstitialSpacing) {
  auto& defaults = foundation::UserDefaults::standard();
  // The first call succeeds and stamps the current wall-clock time, which the fixture starts at
  // wallClock(0).
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());
  const auto stored = defaults.dateForKey("showInterstitialWithMinimalTimeout");
  EXPECT_EQ(stored, wallClock(0));
  runFor(5);
  // At 5 s the 20 s default timeout has not passed. The stored date stays unchanged, so a refused
  // call does not restart the wait.
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
  EXPECT_EQ(defaults.dateForKey("showInterstitialWithMinimalTimeout"), stored);
  runFor(15);
  // At 20 s the call succeeds and restamps the time to 20.
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());

  // The clock set back behind the stored time: no interstitial until it passes that time by the timeout.
  foundation::RunLoop::moveWallClock(-100);
  // The clock moves to -80, which is earlier than the stored 20, so the call is refused.
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
  foundation::RunLoop::moveWallClock(119);
  // At 39 only 19 s have passed since 20, which is one short of the timeout.
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
  foundation::RunLoop::moveWallClock(1);
  // At 40 exactly 20 s have passed, so the call is allowed and restamps 40.
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());

  // A stored value that is not a date counts as no previous show, so the next call passes and
  // stamps 40.
  defaults.setObject(Value("not a date"), "showInterstitialWithMinimalTimeout");
  EXPECT_TRUE(canShowInterstitialWithMinimalTimeout());
  setRemote({{"ads_inter_timeout", 60}});
  runFor(30);
  // At 70 only 30 s have passed. That would be enough under the 20 s default, so the refusal shows
  // that the remote ads_inter_timeout of 60 is read.
  EXPECT_FALSE(canShowInterstitialWithMinimalTimeout());
}

}  // namespace
}  // namespace testing_support
