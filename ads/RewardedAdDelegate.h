#pragma once

namespace tesvane {

// What the rewarded facade tells its delegate (and what the wrappers tell the facade).
class RewardedAdDelegate {
 public:
  virtual ~RewardedAdDelegate() = default;
  virtual void rewardAdReceived() = 0;
  virtual void rewardAdDidClose() = 0;
  // The user watched the video and earns the reward: at most once per presentation.
  virtual void rewardAdUserSaw() = 0;
  virtual void rewardAdDidFailToLoad() = 0;
};

}  // namespace tesvane
