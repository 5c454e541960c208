#include "SaveFixture.h"
#include "browsing/AddBlurView.h"

using namespace save_test;
using tesvane::AddBlurView;

namespace {

class BlurEditorTest : public SaveTest {
 protected:
  // An editor over the plain home screen (not a pager).
  std::shared_ptr<AddBlurView> open() {
    auto editor = AddBlurView::create(original_, shell_->home->view()->bounds());
    shell_->home->view()->addSubview(editor);
    runFor(0.1);
    return editor;
  }
  std::shared_ptr<uikit::Image> original_ = picture();
};

TEST_F(BlurEditorTest, TheSliderSetsTheRadiusAndEveryRenderStartsFromTheOriginal) {
  auto editor = open();
  // The start value already blurs; the size never changes.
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
  editor->slider()->drag(0);
  editor->slider()->release();
  EXPECT_TRUE(samePixels(editor->imageView()->image(), original_));
}

TEST_F(BlurEditorTest, OutsideThePagerCloseKeepsTheEditorAndATapBeforeASaveDoesNothing) {
  auto editor = open();
  editor->close();
  EXPECT_TRUE(editor->superview());
  editor->touchesEnded({}, uikit::Event{});
  runFor(0.5);
  EXPECT_TRUE(editor->superview());
  EXPECT_FALSE(editor->controlsHidden());
}

}  // namespace
