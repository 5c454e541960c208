#include "SaveFixture.h"

namespace save_test {

std::shared_ptr<uikit::Image> SaveTest::picture(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 255);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 2; ++x) {
      auto* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
      p[0] = p[1] = p[2] = 0;
    }
  }
  return uikit::Image::imageWithPixels(width, height, std::move(rgba));
}

bool SaveTest::samePixels(const std::shared_ptr<uikit::Image>& a, const std::shared_ptr<uikit::Image>& b) {
  return a && b && a->pixelWidth() == b->pixelWidth() && a->pixelHeight() == b->pixelHeight() &&
         a->rgba() == b->rgba();
}

int SaveTest::adRequests(const std::string& format) {
  int count = 0;
  for (const auto& request : admob::AdSimulator::shared().requests()) {
    if (request.get("format") == foundation::Value(format)) ++count;
  }
  return count;
}

}  // namespace save_test
