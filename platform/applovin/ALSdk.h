#pragma once
#include <functional>
#include <string>

namespace applovin {

// The SDK's start-up: what the application asked is recorded (test hooks read it).
class ALSdk {
 public:
  static ALSdk& shared();
  bool muted() const { return muted_; }
  void setMuted(bool m) { muted_ = m; }
  const std::string& mediationProvider() const { return mediationProvider_; }
  void setMediationProvider(std::string p) { mediationProvider_ = std::move(p); }
  // The completion runs on main.
  void initializeSdkWithCompletionHandler(std::function<void()> completion);
  bool isInitialized() const { return initialized_; }
  void resetForTesting();

 private:
  bool muted_ = false;
  bool initialized_ = false;
  std::string mediationProvider_;
};

}  // namespace applovin
