#pragma once
#include <string>

namespace storekit {

// The rating-prompt component: counts days, uses and significant events and asks for a rating when all
// thresholds are met. A threshold below zero switches that trigger off; with every trigger off it never asks
// by itself.
class RatingPrompt {
 public:
  static RatingPrompt& shared();

  const std::string& appStoreID() const { return appStoreID_; }
  void setAppStoreID(std::string id) { appStoreID_ = std::move(id); }
  int daysUntilPrompt() const { return daysUntilPrompt_; }
  void setDaysUntilPrompt(int days) { daysUntilPrompt_ = days; }
  int usesUntilPrompt() const { return usesUntilPrompt_; }
  void setUsesUntilPrompt(int uses) { usesUntilPrompt_ = uses; }
  int significantEventsUntilPrompt() const { return eventsUntilPrompt_; }
  void setSignificantEventsUntilPrompt(int events) { eventsUntilPrompt_ = events; }
  double timeBeforeReminding() const { return timeBeforeReminding_; }
  void setTimeBeforeReminding(double days) { timeBeforeReminding_ = days; }

  // Whether it would ever ask on its own.
  bool promptsAutomatically() const {
    return daysUntilPrompt_ >= 0 || usesUntilPrompt_ >= 0 || eventsUntilPrompt_ >= 0;
  }
  void resetForTesting() { *this = RatingPrompt(); }

 private:
  RatingPrompt() = default;
  std::string appStoreID_;
  int daysUntilPrompt_ = 30;
  int usesUntilPrompt_ = 20;
  int eventsUntilPrompt_ = 0;
  double timeBeforeReminding_ = 1;
};

}  // namespace storekit
