#include "AdsTest.h"
#include "platform/foundation/Bundle.h"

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

}  // namespace
