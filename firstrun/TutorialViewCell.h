#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "firstrun/TutorialPage.h"
#include "platform/avfoundation/Player.h"
#include "platform/avfoundation/PlayerViewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"
#include "viewkit/AutoFontSizeLabel.h"

namespace tesvane {

// One tutorial page: the interface file of its kind, remote texts, one or two buttons that report once, and
// on the instructions page a muted player that goes full screen once the user starts it.
class TutorialViewCell : public uikit::View {
 public:
  using uikit::View::View;
  ~TutorialViewCell() override;
  std::string className() const override { return "TutorialViewCell"; }

  // Outlets (set by the page's interface file).
  std::shared_ptr<uikit::View> videoView() const { return videoView_.lock(); }
  void setVideoView(const std::shared_ptr<uikit::View>& v) { videoView_ = v; }
  std::shared_ptr<uikit::ImageView> imageView() const { return imageView_.lock(); }
  void setImageView(const std::shared_ptr<uikit::ImageView>& v) { imageView_ = v; }
  std::shared_ptr<uikit::Button> notNowButton() const { return notNowButton_.lock(); }
  void setNotNowButton(const std::shared_ptr<uikit::Button>& v) { notNowButton_ = v; }
  std::shared_ptr<AutoFontSizeLabel> subtitle() const { return subtitle_.lock(); }
  void setSubtitle(const std::shared_ptr<AutoFontSizeLabel>& v) { subtitle_ = v; }
  std::shared_ptr<AutoFontSizeLabel> title() const { return title_.lock(); }
  void setTitle(const std::shared_ptr<AutoFontSizeLabel>& v) { title_ = v; }
  std::shared_ptr<uikit::Button> blueButton() const { return blueButton_.lock(); }
  void setBlueButton(const std::shared_ptr<uikit::Button>& v) { blueButton_ = v; }

  const std::function<void(bool)>& returnBlock() const { return returnBlock_; }
  void setReturnBlock(std::function<void(bool)> block) { returnBlock_ = std::move(block); }
  std::shared_ptr<avfoundation::Player> player() const { return player_; }
  std::shared_ptr<avfoundation::PlayerViewController> playerViewController() const {
    return playerViewController_;
  }

  // Builds the page; once, right after creation.
  virtual void configure(const TutorialPage& page);
  virtual void setupVideo(const std::optional<std::string>& videoUrlKey);
  virtual void enterFullScreenWhenPlaying();
  virtual void notNowButtonPress();
  virtual void nextButtonPress();
  // Also pauses and detaches the page's player.
  void removeFromSuperview() override;

  static constexpr double fullScreenPollInterval = 0.2;

 private:
  void press(bool main);

  std::weak_ptr<uikit::View> videoView_;
  std::weak_ptr<uikit::ImageView> imageView_;
  std::weak_ptr<uikit::Button> notNowButton_;
  std::weak_ptr<AutoFontSizeLabel> subtitle_;
  std::weak_ptr<AutoFontSizeLabel> title_;
  std::weak_ptr<uikit::Button> blueButton_;
  std::function<void(bool)> returnBlock_;
  std::shared_ptr<avfoundation::Player> player_;
  std::shared_ptr<avfoundation::PlayerViewController> playerViewController_;
};

}  // namespace tesvane
