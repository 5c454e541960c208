#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/imagecache/FakeImageFetcher.h"
#include "platform/imagecache/ImageCacheType.h"
#include "platform/uikit/Image.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace testing_support {

// A fresh home, the image cache and downloader at their defaults, downloads from a hand-driven fetcher.
class ImageCacheTest : public VirtualClockTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What one load heard.
  struct Heard {
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    std::vector<std::string> progressQueues;
    int completions = 0;
    std::shared_ptr<uikit::Image> image;
    std::optional<foundation::Error> error;
    imagecache::ImageCacheType type = imagecache::ImageCacheType::none;
    std::string completionQueue;
  };
  // Starts a load that records what it hears into `heard` (kept alive by the test).
  void load(const std::string& url, const std::shared_ptr<Heard>& heard,
            const std::shared_ptr<void>& boundTo = nullptr, bool highPriority = false);

  // Finishes whatever the fetcher runs, one at a time, and answers the URLs in the order they ran.
  std::vector<std::string> finishAll();

  static foundation::Data jpeg(int width, int height, double red = 0.5);
  static std::string url(const std::string& name) { return "http://media.test/img/" + name + ".jpg"; }

  std::unique_ptr<TempHome> home_;
  std::shared_ptr<imagecache::FakeImageFetcher> fetcher_;
};

}  // namespace testing_support
