/*
 * Declares the welcome screen controller: its weakly held interface outlets, the finish block
 * passed along the sequence, and the flags that choose its content and stop repeated next presses.
 * isFirstScreen and pageViewNumber take effect only if they are set before the view loads, since
 * viewDidLoad reads them.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "firstrun/VideoImagePlayerView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ViewController.h"
#include "viewkit/CustomPageControl.h"
#include "viewkit/V2ButtonWithArrow.h"

namespace tesvane {

// One of the two first-run welcome screens over a looping media background. The first pushes the second;
// the second closes the sequence (its presented navigation container) and runs the finish block once.
class OnboardingViewController : public uikit::ViewController {
 public:
  // Loads its interface by the name "OnboardingViewController".
  OnboardingViewController();
  std::string className() const override { return "OnboardingViewController"; }

  // Outlets.
  std::shared_ptr<uikit::View> gradientView() const { return gradientView_.lock(); }
  void setGradientView(const std::shared_ptr<uikit::View>& v) { gradientView_ = v; }
  std::shared_ptr<V2ButtonWithArrow> nextButton() const { return nextButton_.lock(); }
  void setNextButton(const std::shared_ptr<V2ButtonWithArrow>& v) { nextButton_ = v; }
  std::shared_ptr<CustomPageControl> pageView() const { return pageView_.lock(); }
  void setPageView(const std::shared_ptr<CustomPageControl>& v) { pageView_ = v; }
  std::shared_ptr<uikit::Label> bigLabel() const { return bigLabel_.lock(); }
  void setBigLabel(const std::shared_ptr<uikit::Label>& v) { bigLabel_ = v; }
  std::shared_ptr<uikit::Label> smallLabel() const { return smallLabel_.lock(); }
  void setSmallLabel(const std::shared_ptr<uikit::Label>& v) { smallLabel_ = v; }
  std::shared_ptr<VideoImagePlayerView> videoImagePlayer() const { return videoImagePlayer_.lock(); }
  void setVideoImagePlayer(const std::shared_ptr<VideoImagePlayerView>& v) { videoImagePlayer_ = v; }

  // Run by the second screen when it closes; it must be set on the first screen before the next
  // press so that the pushed screen receives it.
  const std::function<void()>& finishBlock() const { return finishBlock_; }
  void setFinishBlock(std::function<void()> block) { finishBlock_ = std::move(block); }
  bool isFirstScreen() const { return isFirstScreen_; }
  void setIsFirstScreen(bool first) { isFirstScreen_ = first; }
  long pageViewNumber() const { return pageViewNumber_; }
  void setPageViewNumber(long n) { pageViewNumber_ = n; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }
  // Calls after the first do nothing, unless the first found no navigation controller to push
  // onto.
  virtual void nextScreen();

 private:
  void close();

  // Outlets are weak, so each getter returns null once its view is gone, and viewDidLoad skips any
  // such outlet.
  std::weak_ptr<uikit::View> gradientView_;
  std::weak_ptr<V2ButtonWithArrow> nextButton_;
  std::weak_ptr<CustomPageControl> pageView_;
  std::weak_ptr<uikit::Label> bigLabel_;
  std::weak_ptr<uikit::Label> smallLabel_;
  std::weak_ptr<VideoImagePlayerView> videoImagePlayer_;
  // Emptied by close once it has been handed out.
  std::function<void()> finishBlock_;
  // True picks the first set of texts and events and makes next push the second screen; false
  // makes next close the sequence.
  bool isFirstScreen_ = true;
  // The number passed to the page control's setup.
  long pageViewNumber_ = 0;
  // Next was pressed already: repeated taps neither push another screen nor close twice.
  bool nextPressed_ = false;
};

}  // namespace tesvane
