#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/avfoundation/Player.h"
#include "platform/avfoundation/PlayerLayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Url.h"
#include "platform/uikit/View.h"

namespace tesvane {

// Plays one preloaded video from its start, once (reporting the end once) or in a loop.
class VideoView : public uikit::View {
 public:
  using uikit::View::View;
  std::string className() const override { return "VideoView"; }

  const std::function<void()>& endedBlock() const { return endedBlock_; }
  void setEndedBlock(std::function<void()> block) { endedBlock_ = std::move(block); }
  bool isLoop() const { return isLoop_; }
  void setIsLoop(bool loop) { isLoop_ = loop; }
  std::shared_ptr<avfoundation::Player> lastPlayer() const { return lastPlayer_; }
  std::shared_ptr<avfoundation::PlayerLayer> playerLayer() const { return playerLayer_; }

  // The preloaded player of the video with that file name. False (nothing shown) when the preloader holds
  // none.
  virtual bool play(const foundation::Url& url);
  virtual void rewind();

  void layoutSubviews() override;
  std::vector<std::string> dumpExtras() const override;

 private:
  void playbackEnded();

  std::function<void()> endedBlock_;
  bool isLoop_ = false;
  std::shared_ptr<avfoundation::Player> lastPlayer_;
  std::shared_ptr<avfoundation::PlayerLayer> playerLayer_;
  foundation::ObserverToken observer_;
};

}  // namespace tesvane
