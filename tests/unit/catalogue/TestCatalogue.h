#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/DispatchQueue.h"

namespace testing_support {

// The catalogue with its screen-facing services replaced by recorders: popups wait for the test to answer
// them, the start screen and prefetches are counted, and the screen size is chosen by the test.
class TestCatalogue : public tesvane::DataParseSingleton {
 public:
  struct Popup {
    std::string name;
    Sender sender;
    PopupBlock block;
  };

  tesvane::DeviceMeasures device{0, 667, 2};
  std::vector<Popup> popups;
  int startScreenEnded = 0;
  int startInterstitialChecks = 0;
  int interstitialLoads = 0;
  std::vector<std::string> prefetched;
  std::vector<std::string> mergeQueues;  // the queue each catalogue answer was merged on
  bool refuseSnapshotWrites = false;     // a write that fails, as on a full disk

  tesvane::DeviceMeasures deviceMeasures() const override { return device; }
  void createSplash(const std::string& name, const Sender& sender, PopupBlock block) override {
    popups.push_back({name, sender, std::move(block)});
  }
  void opaqueBackgroundImageView() override { ++startScreenEnded; }
  void checkStartShowInterstitial() override { ++startInterstitialChecks; }
  void loadIntersititalAd() override {
    ++interstitialLoads;
    DataParseSingleton::loadIntersititalAd();
  }

 protected:
  std::shared_ptr<MergedAnswer> mergeAnswer(const tesvane::WallpaperRecords& records) override {
    mergeQueues.push_back(foundation::DispatchQueue::currentLabel());
    return DataParseSingleton::mergeAnswer(records);
  }
  bool storeRecords(const tesvane::WallpaperRecords& records, const std::string& key,
                    std::optional<std::uint64_t> expectedStamp) override {
    if (refuseSnapshotWrites) return false;
    return DataParseSingleton::storeRecords(records, key, expectedStamp);
  }
  void prefetchImageURLs(const std::vector<std::string>& urls) override {
    prefetched.insert(prefetched.end(), urls.begin(), urls.end());
  }
};

}  // namespace testing_support
