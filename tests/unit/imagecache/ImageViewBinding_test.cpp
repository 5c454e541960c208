/*
 * Checks the helper that binds an image view to a URL, together with the shared prefetcher. A
 * request shows its placeholder at once and then waits on the fixture's fake fetcher. Each test
 * drains the queues with runUntilIdle after starting a request, finishes or fails the fetch by
 * URL, then drains again before it looks at the view. The view's string id decides whether a late
 * result still belongs to that view.
 */
#include <gtest/gtest.h>

#include "ImageCacheFixture.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImagePrefetcher.h"
#include "platform/imagecache/ImageViewBinding.h"
#include "platform/net/NetError.h"

namespace testing_support {
namespace {

using imagecache::setImageWithURL;

// One view and a 1x1 placeholder shared by every step of a test; checks compare pointers, so
// `view_->image() == placeholder_` means that exact image is still shown.
class ImageViewBindingTest : public ImageCacheTest {
 protected:
  std::shared_ptr<uikit::ImageView> view_ = std::make_shared<uikit::ImageView>();
  std::shared_ptr<uikit::Image> placeholder_ = uikit::Image::solid({1, 1}, 1, 0, 0, 0, 1, "load-screen");
};

// Traced through the steps: "a" finishes with a 7x9 JPEG, so the width is 7 and there is one
// completion. "b" fails offline, the placeholder stays, and the count reaches 2 because the
// completion runs on failure as well.
TEST_F(ImageViewBindingTest, PlaceholderAtOnceThenTheImageAndFailureKeepsThePlaceholder) {
  int completions = 0;
  setImageWithURL(view_, url("a"), placeholder_,
                  [&](auto, auto, auto, const std::string&) { ++completions; });
  EXPECT_EQ(view_->image(), placeholder_);
  runUntilIdle();
  fetcher_->finish(url("a"), jpeg(7, 9));
  runUntilIdle();
  ASSERT_NE(view_->image(), placeholder_);
  EXPECT_EQ(view_->image()->pixelWidth(), 7);
  EXPECT_EQ(completions, 1);

  setImageWithURL(view_, url("b"), placeholder_,
                  [&](auto, auto, auto, const std::string&) { ++completions; });
  runUntilIdle();
  fetcher_->fail(url("b"), net::urlError(net::URLErrorNotConnectedToInternet, "offline"));
  runUntilIdle();
  EXPECT_EQ(view_->image(), placeholder_);
  EXPECT_EQ(completions, 2);

  // A string that is not a URL, given a null placeholder, leaves the view with no image at all,
  // not the placeholder from "b".
  setImageWithURL(view_, "not a url", nullptr);
  runUntilIdle();
  EXPECT_FALSE(view_->image());
}

// Two requests in a row on one view: only the second may land. A change of string id after a
// request starts makes its result go nowhere.
TEST_F(ImageViewBindingTest, TheLastRequestWinsAndAChangedStringIdDropsALateResult) {
  view_->setStringId(url("first"));
  setImageWithURL(view_, url("first"), placeholder_);
  view_->setStringId(url("second"));
  setImageWithURL(view_, url("second"), placeholder_);
  runUntilIdle();
  fetcher_->finish(url("second"), jpeg(2, 2));
  runUntilIdle();
  // Starting the second request on the same view stopped the fetch for "first".
  EXPECT_FALSE(fetcher_->isRunning(url("first")));
  ASSERT_TRUE(view_->image());
  EXPECT_EQ(view_->image()->pixelWidth(), 2);

  // The view was handed to something else without a new request: the result is not for it any more.
  setImageWithURL(view_, url("third"), placeholder_);
  runUntilIdle();
  // The id changes after the fetch for "third" has started but before it finishes. The 3x3 result
  // is then dropped, and the placeholder set when the request began stays.
  view_->setStringId("someone else");
  fetcher_->finish(url("third"), jpeg(3, 3));
  runUntilIdle();
  EXPECT_EQ(view_->image(), placeholder_);
}

// With one download slot, the order in which fetches finish shows the queue. "icon1" holds the
// slot first, the shown image goes before the prefetches still waiting, and the two batches join
// one queue rather than the second replacing the first.
TEST_F(ImageViewBindingTest, PrefetchesFillTheDiskBehindShownImagesAndBatchesStandAlone) {
  // A single slot makes the start order visible in what finishAll returns.
  imagecache::ImageDownloader::sharedDownloader().setMaxConcurrentDownloads(1);
  auto& prefetcher = imagecache::ImagePrefetcher::sharedImagePrefetcher();
  prefetcher.prefetchURLs({url("icon1"), "", url("icon2")});
  prefetcher.prefetchURLs({url("badge")});
  runUntilIdle();
  // Three means "icon1", "icon2" and "badge"; the empty string in the first batch is not counted.
  EXPECT_EQ(prefetcher.pendingCount(), 3u);
  setImageWithURL(view_, url("shown"), nullptr);
  runUntilIdle();
  EXPECT_EQ(finishAll(), (std::vector<std::string>{url("icon1"), url("shown"), url("icon2"), url("badge")}));
  EXPECT_EQ(prefetcher.pendingCount(), 0u);
  // Every prefetched URL ends up in the disk cache under its URL as key.
  for (const char* name : {"icon1", "icon2", "badge"}) {
    EXPECT_TRUE(imagecache::ImageCache::sharedImageCache().diskImageDataExistsWithKey(url(name))) << name;
  }
}

}  // namespace
}  // namespace testing_support
