/*
 * Builds one tutorial page from a TutorialPage. It loads the interface file named by the page's
 * type, fills its texts from remote configuration and keeps the page's returnBlock, which the
 * buttons fire at most once. On a video page it makes a muted player with controls, hosts it in
 * the video view and attaches its controller to the top view controller. It then polls until
 * playback starts so it can go full screen. Removal pauses and detaches the player.
 */
#include "firstrun/TutorialViewCell.h"

#include <utility>

#include "catalogue/AppShell.h"
#include "catalogue/Associating.h"
#include "catalogue/DeviceGlobals.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Nib.h"
#include "viewkit/ViewExtensions.h"

namespace tesvane {

TutorialViewCell::~TutorialViewCell() = default;

void TutorialViewCell::configure(const TutorialPage& page) {
  std::shared_ptr<uikit::View> content;
  for (const auto& object :
       uikit::Nib::loadNibNamed(std::string(rawValue(page.type)), self<uikit::Object>())) {
    content = std::dynamic_pointer_cast<uikit::View>(object);
    break;
  }
  if (content) {
    addSubview(content);
    addSimpleConstraints(content);
  }
  if (auto button = blueButton()) {
    // The corner radius scales with the device, e.g. 20 at a scale factor of 2.
    button->layer()->setCornerRadius(scaleFactor() * 10);
    button->setClipsToBounds(true);
  }
  // A text the remote configuration does not have keeps the interface file's own.
  if (auto text = getStringRemoteConfigValueWithKey(page.header); text && title()) title()->setText(*text);
  if (auto text = getStringRemoteConfigValueWithKey(page.subtitle); text && subtitle())
    subtitle()->setText(*text);
  if (auto text = getStringRemoteConfigValueWithKey(page.nextButton); text && blueButton()) {
    blueButton()->setTitle(*text, uikit::ControlState::normal);
  }
  // A page without a second button loses the file's; one whose remote text is missing keeps the file's
  // text, like the other texts (it is the page's way out without answering).
  if (auto second = notNowButton()) {
    if (!page.notNowButton) {
      second->removeFromSuperview();
    } else if (auto text = getStringRemoteConfigValueWithKey(*page.notNowButton)) {
      second->setTitle(*text, uikit::ControlState::normal);
    }
  }
  // The callback is copied, so the page keeps it until press clears it.
  returnBlock_ = page.returnBlock;
  // Only video pages get a player; on other kinds videoUrl is ignored.
  if (page.type == TutorialViewCellType::TutorialViewCellTypeVideo) setupVideo(page.videoUrl);
}

void TutorialViewCell::setupVideo(const std::optional<std::string>& videoUrlKey) {
  // Each missing step ends setup quietly: no key, no remote value, an unparsable URL, a URL
  // without a scheme, or no video view outlet.
  if (!videoUrlKey) return;
  const auto value = getStringRemoteConfigValueWithKey(*videoUrlKey);
  if (!value) return;
  const auto url = foundation::Url::parse(*value);
  auto host = videoView();
  if (!url || !url->scheme() || !host) return;
  player_ = std::make_shared<avfoundation::Player>(*url);
  playerViewController_ = std::make_shared<avfoundation::PlayerViewController>();
  playerViewController_->setShowsPlaybackControls(true);
  playerViewController_->setPlayer(player_);
  // The full-screen-on-play settings are applied only on system major version 11 or later.
  if (systemMajorVersion() >= 11) {
    playerViewController_->setEntersFullScreenWhenPlaybackBegins(true);
    playerViewController_->setExitsFullScreenWhenPlaybackEnds(true);
  }
  // The player starts muted and paused, and the user starts it with the controls.
  player_->setMuted(true);
  auto playerView = playerViewController_->view();
  playerView->setFrame(host->bounds());
  playerView->setAccessibilityIdentifier("tutorialPlayer");
  host->addSubview(playerView);
  // Without a top view controller the player view still shows, but its controller has no parent.
  if (auto parent = AppShell::topCenterViewController()) {
    parent->addChildViewController(playerViewController_);
    playerViewController_->didMoveToParentViewController(parent);
  }
  enterFullScreenWhenPlaying();
}

void TutorialViewCell::enterFullScreenWhenPlaying() {
  if (!player_) return;
  // Polling runs every fullScreenPollInterval (0.2 s) until the rate is above 0, then enters full
  // screen once and stops.
  if (player_->rate() > 0) {
    playerViewController_->enterFullScreenAnimated(true);
    return;
  }
  // The weak capture ends the polling once the page is freed.
  std::weak_ptr<TutorialViewCell> weak = weakSelf<TutorialViewCell>();
  foundation::DispatchQueue::main().asyncAfter(fullScreenPollInterval, [weak] {
    if (auto self = weak.lock()) self->enterFullScreenWhenPlaying();
  });
}

void TutorialViewCell::press(bool main) {
  // The callback is cleared before it runs, so a second tap on either button does nothing.
  if (auto block = std::exchange(returnBlock_, nullptr)) block(main);
}

void TutorialViewCell::notNowButtonPress() { press(false); }

void TutorialViewCell::nextButtonPress() { press(true); }

void TutorialViewCell::removeFromSuperview() {
  uikit::View::removeFromSuperview();
  // Pages without a player stop here.
  if (!playerViewController_) return;
  if (player_) player_->pause();
  playerViewController_->willMoveToParentViewController(nullptr);
  if (auto view = playerViewController_->viewIfLoaded()) view->removeFromSuperview();
  playerViewController_->removeFromParentViewController();
  // The full-screen watcher stops with the player gone.
  player_.reset();
}

}  // namespace tesvane
