#include "SaveFixture.h"
#include "browsing/AddBlurView.h"
#include "platform/uikit/TouchDispatcher.h"

using namespace save_test;
using tesvane::AddBlurView;

namespace {

// A screen that keeps an editor the way the pager does.
class HostScreen : public uikit::ViewController, public tesvane::BlurEditorHost {
 public:
  void blurEditorDidLeave(const std::shared_ptr<AddBlurView>& editor) override {
    if (editor == addBlurView) addBlurView.reset();
    ++departures;
  }
  std::shared_ptr<AddBlurView> addBlurView;
  int departures = 0;
};

class BlurEditorTest : public SaveTest {
 protected:
  std::shared_ptr<AddBlurView> open(const std::shared_ptr<uikit::ViewController>& screen) {
    auto editor = AddBlurView::create(original_, screen->view()->bounds());
    screen->view()->addSubview(editor);
    if (auto host = std::dynamic_pointer_cast<HostScreen>(screen)) host->addBlurView = editor;
    runFor(0.1);
    return editor;
  }
  std::shared_ptr<HostScreen> pushHost() {
    auto host = std::make_shared<HostScreen>();
    shell_->center->pushViewController(host, false);
    runFor(1);
    return host;
  }
  void release(const std::shared_ptr<AddBlurView>& editor, double value) {
    editor->slider()->drag(value);
    editor->slider()->release();
  }
  std::shared_ptr<uikit::Image> original_ = picture();
};

TEST_F(BlurEditorTest, TheSliderSetsTheRadiusAndEveryRenderStartsFromTheOriginal) {
  auto editor = open(pushHost());
  // The nib's start value already blurs; the size never changes.
  auto shown = editor->imageView()->image();
  EXPECT_FALSE(samePixels(shown, original_));
  EXPECT_EQ(shown->pixelWidth(), original_->pixelWidth());
  EXPECT_EQ(shown->pixelHeight(), original_->pixelHeight());
  // A drag alone renders nothing: one render per release.
  editor->slider()->drag(1);
  EXPECT_EQ(editor->imageView()->image(), shown);
  editor->slider()->release();
  EXPECT_TRUE(samePixels(editor->imageView()->image(), AddBlurView::blurredImage(original_, 20)));
  // Back to 0 gives the original pixels again, not a blur of a blur.
  release(editor, 0);
  EXPECT_TRUE(samePixels(editor->imageView()->image(), original_));
}

TEST_F(BlurEditorTest, CloseLeavesOnlyFromAHostAndTheHostForgetsTheEditor) {
  auto elsewhere = open(shell_->home);
  elsewhere->close();
  EXPECT_TRUE(elsewhere->superview());

  auto host = pushHost();
  auto editor = open(host);
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("blurClose"));
  runFor(0.5);
  EXPECT_FALSE(editor->superview());
  EXPECT_FALSE(host->addBlurView);
  // Dismissed from outside (the pager's done button): the host is told as well.
  auto second = open(host);
  second->dismiss();
  EXPECT_FALSE(host->addBlurView);
  EXPECT_EQ(host->departures, 2);
}

TEST_F(BlurEditorTest, AfterASaveTheControlsHideAndTheNextTapRemovesTheEditor) {
  auto host = pushHost();
  auto editor = open(host);
  // Before a save a tap on the picture changes nothing.
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("blurImage"));
  runFor(0.5);
  EXPECT_TRUE(editor->superview());
  editor->hideControls();
  for (const auto& view : editor->animateViews()) EXPECT_EQ(view->alpha(), 0);
  ASSERT_TRUE(uikit::TouchDispatcher::shared().tap("blurImage"));
  runFor(0.5);
  EXPECT_FALSE(editor->superview());
  for (const auto& view : editor->animateViews()) EXPECT_EQ(view->alpha(), 1);
  EXPECT_FALSE(host->addBlurView);
}

}  // namespace
