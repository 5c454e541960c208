#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/BannerAdDelegate.h"
#include "ads/InterstitialAdDelegate.h"
#include "ads/RewardedAdDelegate.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/admob/AdSimulator.h"
#include "platform/admob/FullScreenAdViewController.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace ads_test {

// Every message a facade sent to its delegate, in order.
class RecordingDelegate : public tesvane::InterstitialAdDelegate,
                          public tesvane::RewardedAdDelegate,
                          public tesvane::BannerAdDelegate {
 public:
  void receiveAd() override { messages.push_back("receiveAd"); }
  void willDissapearAd() override { messages.push_back("willDissapearAd"); }
  void didDissapearAd() override { messages.push_back("didDissapearAd"); }
  void rewardAdReceived() override {
    messages.push_back("rewardAdReceived");
    if (onReceived) onReceived();
  }
  void rewardAdDidClose() override { messages.push_back("rewardAdDidClose"); }
  void rewardAdUserSaw() override { messages.push_back("rewardAdUserSaw"); }
  void rewardAdDidFailToLoad() override { messages.push_back("rewardAdDidFailToLoad"); }
  void bannerAdLoad() override { messages.push_back("bannerAdLoad"); }
  void bannerHeightChangedWithNewHeight(double height) override {
    messages.push_back("height " + std::to_string(static_cast<int>(height)));
  }
  std::vector<std::string> messages;
  std::function<void()> onReceived;
};

// A fresh installation on the virtual clock with a window on screen, the simulated networks answering "No
// fill" unless scripted, analytics recorded, and a catalogue (not started) whose remote values the test sets.
class AdsTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void setRemote(const foundation::Value::Dictionary& values);
  static admob::AdSimulator& simulator() { return admob::AdSimulator::shared(); }
  // "network format" of each request so far.
  static std::vector<std::string> requests();
  static std::vector<foundation::Value> requestLines() { return simulator().requests(); }
  // Names of the analytics events sent so far; with a property, "name property=value".
  static std::vector<std::string> events(const std::string& property = "");
  // Forgets the events sent so far.
  static void clearEvents();
  // The full-screen ad on screen, if any.
  std::shared_ptr<admob::FullScreenAdViewController> adOnScreen() const;

  std::unique_ptr<testing_support::TempHome> home_;
  std::shared_ptr<tesvane::DataParseSingleton> catalogue_;
  std::shared_ptr<uikit::Window> window_;
  std::shared_ptr<uikit::ViewController> root_;
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

}  // namespace ads_test
