#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "AdsTest.h"
#include "ads/BannerAd.h"
#include "ads/InterstitialAd.h"
#include "platform/foundation/Bundle.h"
#include "support/SourceDir.h"

using namespace ads_test;
using admob::AdOutcome;

namespace {

class AdSimulatorTest : public AdsTest {
 protected:
  // Fills among `n` unscripted requests, in order ('F' fill, '-' failure).
  static std::string run(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      out += simulator().nextOutcome("admob", "banner", "u").kind == AdOutcome::Kind::fill ? 'F' : '-';
    }
    return out;
  }
};

TEST_F(AdSimulatorTest, SettingsChooseTheDefaultAnswerAndASeededFillRate) {
  auto& bundle = foundation::Bundle::main();
  const struct {
    const char* fill;
    const char* rate;
    const char* seed;
    int fills;  // of 200 requests; -1: any
  } cases[] = {{nullptr, nullptr, nullptr, 0}, {"1", nullptr, nullptr, 200},
               {nullptr, "0", "3", 0},         {nullptr, "1", "3", 200},
               {nullptr, "0.5", "3", -1},      {nullptr, "not a number", nullptr, 0}};
  for (const auto& c : cases) {
    simulator().reset();
    bundle.setInfoValue("SimulatedAdFill", c.fill ? std::optional(foundation::Value(c.fill)) : std::nullopt);
    bundle.setInfoValue("SimulatedAdFillRate",
                        c.rate ? std::optional(foundation::Value(c.rate)) : std::nullopt);
    bundle.setInfoValue("SimulatedAdSeed", c.seed ? std::optional(foundation::Value(c.seed)) : std::nullopt);
    simulator().configureFromSettings();
    const auto first = run(200);
    const auto fills = std::count(first.begin(), first.end(), 'F');
    if (c.fills >= 0) {
      EXPECT_EQ(fills, c.fills) << (c.rate ? c.rate : "");
    } else {
      EXPECT_GT(fills, 60);
      EXPECT_LT(fills, 140);
      // The same seed gives the same run.
      simulator().reset();
      simulator().configureFromSettings();
      EXPECT_EQ(run(200), first);
    }
  }
  // A scripted answer still comes first.
  simulator().script("admob", "banner", "", AdOutcome::empty());
  EXPECT_EQ(simulator().nextOutcome("admob", "banner", "u").kind, AdOutcome::Kind::empty);
}

// The demo's own settings, launch after launch: the answers differ from one launch to the next, so that
// over launches about the configured share of the requests fills, on every network.
TEST_F(AdSimulatorTest, TheDemosFillRateHoldsOverLaunches) {
  std::ifstream in(std::filesystem::path(testing_support::sourceDir()) / "host/demo/settings.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto demo = foundation::Value::fromJson(text.str());
  ASSERT_TRUE(demo && demo.value->isDictionary());
  auto& bundle = foundation::Bundle::main();
  for (const auto& [key, value] : demo.value->dictionary()) {
    if (key.rfind("SimulatedAd", 0) == 0) bundle.setInfoValue(key, value);
  }
  const double rate = std::stod(demo.value->get("SimulatedAdFillRate").string());

  auto top = std::make_shared<uikit::View>(uikit::Rect{0, 0, 375, 50});
  auto bottom = std::make_shared<uikit::View>(uikit::Rect{0, 600, 375, 50});
  root_->view()->addSubview(top);
  root_->view()->addSubview(bottom);
  // Launch after launch, as a device's random source would give them but the same on every run of the test:
  // neighbouring seeds, the hardest case for a generator that does not mix its seed.
  simulator().setLaunchSeedSource([n = 0ULL]() mutable { return ++n; });
  std::map<std::string, int> asked, filled;
  std::set<std::string> launches;  // each launch's answers, in order (at most 9 kinds)
  constexpr int kLaunches = 100;
  for (int launch = 0; launch < kLaunches; ++launch) {
    simulator().reset();
    simulator().configureFromSettings();
    // What a launch asks for first: the home screen's banner and the start interstitial.
    auto banner = std::make_shared<tesvane::BannerAd>();
    banner->load(top, bottom, root_);
    auto interstitial = std::make_shared<tesvane::InterstitialAd>();
    interstitial->createInterstitialAd();
    runFor(1);
    std::string answers;
    for (const auto& request : requestLines()) {
      const std::string network = request.get("network").string();
      const bool fill = request.get("outcome").string() == "fill";
      ++asked[network];
      filled[network] += fill;
      answers += network + (fill ? "+ " : "- ");
    }
    launches.insert(answers);
    banner.reset();
    interstitial.reset();
    runFor(1);
  }
  int allAsked = 0, allFilled = 0;
  for (const auto& [network, n] : asked) {
    allAsked += n;
    allFilled += filled[network];
    EXPECT_GT(filled[network], 0) << network << " never fills";
  }
  EXPECT_EQ(asked.count("admob"), 1u);
  EXPECT_EQ(asked.count("applovin"), 1u);
  const double share = static_cast<double>(allFilled) / allAsked;
  EXPECT_NEAR(share, rate, 0.07) << allFilled << " of " << allAsked;
  EXPECT_GT(launches.size(), 4u) << "launches answer alike";
}

}  // namespace
