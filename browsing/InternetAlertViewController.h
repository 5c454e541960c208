#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/net/Reachability.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The kinds of the network banner.
using BannerType = std::uint64_t;
inline constexpr BannerType kBannerConnected = 0;
inline constexpr BannerType kBannerNoConnection = 1;
inline constexpr BannerType kBannerSlowConnection = 2;
inline constexpr BannerType kBannerVideoUnavailable = 3;

// A screen with a network-status banner that slides down from the top edge and back. Every reachability
// change, appearance and page change checks the connection with a host look-up, at most once a second.
// Subclasses call the overridden life-cycle methods through.
class InternetAlertViewController : public uikit::ViewController {
 public:
  using uikit::ViewController::ViewController;
  ~InternetAlertViewController() override;
  std::string className() const override { return "InternetAlertViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

  void reachabilityChanged(const foundation::Notification& notification);
  // Starts a check unless one ran in the last second (then false and nothing else). The look-up runs off the
  // main thread and the banner follows its answer on main; the result is the answer of the last look-up
  // (true before the first), a hint only.
  bool checkInternetStatus();
  void changeBannerStatus(BannerType type);
  void hideBanner();
  void createBanner();
  void updateTextInBanner(const std::optional<std::string>& text);
  double getLabelHeight(const std::shared_ptr<uikit::Label>& label) const;
  // The banner exists and is fully shown at this instant (also during an animation).
  bool isBannerOnScreen() const;

  bool bannerIsVisible() const { return bannerIsVisible_; }
  void setBannerIsVisible(bool v) { bannerIsVisible_ = v; }
  const std::shared_ptr<net::Reachability>& internetReachability() const { return internetReachability_; }
  void setInternetReachability(std::shared_ptr<net::Reachability> r) { internetReachability_ = std::move(r); }
  const std::shared_ptr<uikit::View>& banner() const { return banner_; }
  void setBanner(std::shared_ptr<uikit::View> b) { banner_ = std::move(b); }
  BannerType currentBannerType() const { return currentBannerType_; }
  void setCurrentBannerType(BannerType t) { currentBannerType_ = t; }
  std::uint64_t currentProblemType() const { return currentProblemType_; }
  void setCurrentProblemType(std::uint64_t t) { currentProblemType_ = t; }
  bool observerCreated() const { return observerCreated_; }
  void setObserverCreated(bool v) { observerCreated_ = v; }
  bool disableUpdateStatus() const { return disableUpdateStatus_; }
  void setDisableUpdateStatus(bool v) { disableUpdateStatus_ = v; }
  std::shared_ptr<foundation::Timer> timer() const;
  void setTimer(std::shared_ptr<foundation::Timer> t);

  // Shared by every screen of this kind: an outage was reported and no check has found the connection since.
  static bool offlineReported();
  static void setOfflineReported(bool v);

  // The banner's texts (English, the localisation key) and heights.
  static std::string bannerText(BannerType type);
  static double bannerHeight();

 private:
  // Steps of the check that follow the look-up's answer.
  void applyInternetStatus(bool available);

  bool bannerIsVisible_ = false;
  std::shared_ptr<net::Reachability> internetReachability_;
  std::shared_ptr<uikit::View> banner_;
  BannerType currentBannerType_ = 0;
  std::uint64_t currentProblemType_ = 0;
  bool observerCreated_ = false;
  bool disableUpdateStatus_ = false;
  mutable std::mutex timerMutex_;
  std::shared_ptr<foundation::Timer> timer_;
  bool lastLookupFound_ = true;
};

}  // namespace tesvane
