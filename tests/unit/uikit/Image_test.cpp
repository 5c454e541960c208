#include <vips/vips8>

#include <filesystem>
#include <fstream>

#include "UIKitFixture.h"
#include "platform/uikit/GraphicsImageRenderer.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageFilter.h"
#include "platform/uikit/VipsStartup.h"

using namespace uikit;

namespace {

class ImageTest : public uikit_test::UIKitTest {
 protected:
  void SetUp() override {
    UIKitTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("uikit-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Image::setResourceDirectory(dir.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    Image::setResourceDirectory("");
    Image::resetNamedImages();
    UIKitTest::TearDown();
  }
  void write(const std::string& file, const std::shared_ptr<Image>& img) {
    auto png = img->pngData();
    ASSERT_TRUE(png);
    std::ofstream(dir / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), long(png->size()));
  }
  std::filesystem::path dir;
};

// A 2×2 bitmap: red, green / blue, white.
std::shared_ptr<Image> quad() {
  return Image::imageWithPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}

TEST_F(ImageTest, NamedImagesPreferTheScreenScaleAndAreShared) {
  write("star@2x.png", Image::solid(Size{10, 10}, 2, 1, 0, 0));
  write("star@3x.png", Image::solid(Size{10, 10}, 3, 1, 0, 0));
  write("moon.png", Image::solid(Size{4, 4}, 1, 1, 0, 0));
  auto star = Image::imageNamed("star");  // the default profile has scale 3
  ASSERT_TRUE(star);
  EXPECT_EQ(star->scale(), 3);
  EXPECT_EQ(star->size(), (Size{10, 10}));
  EXPECT_EQ(star->name(), "star");
  EXPECT_EQ(Image::imageNamed("star"), star);
  EXPECT_EQ(Image::imageNamed("moon")->size(), (Size{4, 4}));
  EXPECT_EQ(Image::imageNamed("sun"), nullptr);
  // A missing name is looked for once (the bundle does not change while the app runs); registering it, or
  // starting over, finds it.
  write("sun.png", Image::solid(Size{2, 2}, 1, 1, 1, 0));
  EXPECT_EQ(Image::imageNamed("sun"), nullptr);
  Image::resetNamedImages();
  ASSERT_TRUE(Image::imageNamed("sun"));
  EXPECT_EQ(Image::imageNamed("comet"), nullptr);
  Image::registerNamed("comet", quad());
  EXPECT_TRUE(Image::imageNamed("comet"));
}

TEST_F(ImageTest, DataRoundTripsAndGarbageGivesNone) {
  auto png = quad()->pngData();
  ASSERT_TRUE(png);
  auto back = Image::imageWithData(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->rgba(), quad()->rgba());
  EXPECT_EQ(Image::imageWithData(foundation::Data{1, 2, 3, 4}), nullptr);
  EXPECT_EQ(Image::imageWithData(foundation::Data{}), nullptr);
  auto jpeg = Image::solid(Size{8, 8}, 1, 0, 0, 1)->jpegData(0.9);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(Image::imageWithData(*jpeg)->pixelWidth(), 8);
}

TEST_F(ImageTest, TheFormatsBuiltIntoTheImageLibraryDecode) {
  // The image library runs without its add-on modules: what it has built in must still cover every format
  // named for decoding. Encoded by the library itself, as a server might send them.
  ensureVipsStarted();
  const vips::VImage grey =
      (vips::VImage::black(4, 3, vips::VImage::option()->set("bands", 3)) + 128).cast(VIPS_FORMAT_UCHAR);
  for (const char* suffix : {".png", ".jpg", ".gif", ".webp", ".tif"}) {
    void* buffer = nullptr;
    std::size_t size = 0;
    grey.write_to_buffer(suffix, &buffer, &size);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    const auto decoded = Image::imageWithData(foundation::Data(bytes, bytes + size));
    g_free(buffer);
    ASSERT_TRUE(decoded) << suffix;
    EXPECT_EQ(decoded->pixelWidth(), 4) << suffix;
    EXPECT_EQ(decoded->pixelHeight(), 3) << suffix;
  }
}

TEST_F(ImageTest, BlurKeepsTheSizeAndRadiusZeroKeepsThePixels) {
  auto src = Image::imageWithPixels(2, 2, quad()->rgba(), 2.0);
  auto same = ImageFilter::gaussianBlur(src, 0);
  EXPECT_EQ(same->rgba(), src->rgba());
  EXPECT_EQ(same->scale(), 1);
  auto blurred = ImageFilter::gaussianBlur(Image::solid(Size{20, 10}, 1, 0.2, 0.4, 0.6), 4);
  ASSERT_TRUE(blurred);
  EXPECT_EQ(blurred->pixelWidth(), 20);
  EXPECT_EQ(blurred->pixelHeight(), 10);
  // A flat colour stays flat when the edges are clamped (no dark border).
  EXPECT_EQ(blurred->rgba()[0], 51);
  EXPECT_EQ(blurred->rgba()[1], 102);
}

TEST_F(ImageTest, RendererFlipsAnImage) {
  GraphicsImageRenderer renderer(Size{2, 2}, 1);
  auto src = quad();
  auto flipped = renderer.imageWithActions([&](GraphicsImageRendererContext& ctx) {
    ctx.translateBy(2, 0);
    ctx.scaleBy(-1, 1);
    ctx.drawImage(src, Rect(0, 0, 2, 2));
  });
  const auto& px = flipped->rgba();
  // Top row was red, green: now green, red.
  EXPECT_EQ(std::vector<std::uint8_t>(px.begin(), px.begin() + 8),
            (std::vector<std::uint8_t>{0, 255, 0, 255, 255, 0, 0, 255}));
}

}  // namespace
