// A page change of the full-screen pager over a 10,000-record list, as a finger makes it: the swipe's
// touches, the drag and the settle, the next page dequeued and configured (placeholder, ring, badges, its
// image requested), the owner told which record is on screen, and the image shown one turn later. Everything
// runs on the main thread under the virtual clock. Target: at most 0.5 ms a page change; the resident size
// flat over 1,000 page changes (reported as counters).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "browsing/WallpapesCollectionView.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imagecache/ImageDownloader.h"
#include "platform/imagecache/ImageFetcher.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TouchDispatcher.h"
#include "platform/uikit/VipsStartup.h"
#include "platform/uikit/Window.h"

namespace {

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecordPtr;
using tesvane::WallpaperRecords;
using tesvane::WallpapesCollectionView;

// Every image arrives on the next turn as the same small JPEG, so the image cache's memory stays small and
// what is measured is the page's own work.
class InstantFetcher : public imagecache::ImageFetcher {
 public:
  explicit InstantFetcher(foundation::Data bytes) : bytes_(std::move(bytes)) {}
  FetchId start(const std::string&, double, Progress progress, Completion completion) override {
    FetchId id;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      id = next_++;
      running_[id] = std::move(completion);
    }
    std::int64_t size = static_cast<std::int64_t>(bytes_.size());
    foundation::DispatchQueue::main().async([this, id, progress, size] {
      Completion completion;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = running_.find(id);
        if (found == running_.end()) return;
        completion = std::move(found->second);
        running_.erase(found);
      }
      if (progress) progress(size, size);
      completion(bytes_, std::nullopt);
    });
    return id;
  }
  void cancel(FetchId fetch) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase(fetch);
  }

 private:
  foundation::Data bytes_;
  std::mutex mutex_;
  FetchId next_ = 1;
  std::map<FetchId, Completion> running_;
};

struct Owner : tesvane::WallpapperCollectionViewDelegate {
  long told = 0;
  void updateModel(const WallpaperRecordPtr&) override { ++told; }
};

long residentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A device home in a temporary folder, the virtual clock, no network, a key window holding the pager over
// `count` records (one in ten with two title badges).
class Environment {
 public:
  static Environment& shared() {
    static Environment environment;
    return environment;
  }
  std::shared_ptr<WallpapesCollectionView> pager;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();

  // One finger swipe to the next page, run until the page is at rest and its image shown.
  void pageChange() {
    uikit::TouchDispatcher::shared().swipe(pager, uikit::SwipeDirection::left);
    foundation::RunLoop::main().runFor(0.5);
  }

 private:
  Environment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesvane-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : "tesvane-bench-home";
    foundation::DeviceHome::configure(root_, "com.tesvane.app");
    foundation::RunLoop::main().setVirtual(true);
    foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", Value("1.0"));
    net::HttpClient::shared().setTransport(std::make_shared<net::FakeTransport>());
    parse::Parse::initializeWithConfiguration("bench-app", "bench-key", "http://parse.test/parse/tesvane-new");
    server_ = parse::FakeServer::install();
    uikit::ensureVipsStarted();
    auto jpeg = uikit::Image::solid(uikit::Size{16, 16}, 1, 0.4, 0.5, 0.6)->jpegData(0.8);
    imagecache::ImageDownloader::sharedDownloader().setFetcher(std::make_shared<InstantFetcher>(*jpeg));

    catalogue_ = std::make_shared<DataParseSingleton>();
    DataParseSingleton::setSharedManagerForTesting(catalogue_);
    catalogue_->setWallpaperTitles(std::make_shared<WallpaperRecords>(WallpaperRecords{
        std::make_shared<WallpaperRecord>("WallpaperTitles", "TitleNew01", std::nullopt,
                                          Value::Dictionary{{"url", Value("http://media.test/t/new.png")}}),
        std::make_shared<WallpaperRecord>("WallpaperTitles", "TitleHot01", std::nullopt,
                                          Value::Dictionary{{"url", Value("http://media.test/t/hot.png")}})}));
    auto list = std::make_shared<WallpaperRecords>();
    for (int i = 0; i < 10000; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "Wp%08d", i);
      Value::Dictionary data{{"ipadRetina_RU", Value("http://media.test/w/" + std::string(id) + ".jpg")}};
      if (i % 10 == 0) data["titles"] = Value::Array{Value("TitleNew01"), Value("TitleHot01")};
      list->push_back(std::make_shared<WallpaperRecord>("Wallpaper", id, std::nullopt, std::move(data)));
    }

    window_ = std::make_shared<uikit::Window>(uikit::Screen::mainScreen().bounds());
    window_->makeKeyAndVisible();
    pager = std::make_shared<WallpapesCollectionView>(uikit::Screen::mainScreen().bounds());
    pager->setIsBig(true);
    pager->setCollectionViewDelegate(owner);
    pager->updateScroll();
    pager->addGesturesRecognaizers();
    window_->addSubview(pager);
    pager->updateArray(list);
    pager->layoutIfNeeded();
    // Past the first second, when prefetching is on as it is for the rest of a session.
    foundation::RunLoop::main().runFor(1.5);
  }
  std::string root_;
  std::shared_ptr<parse::FakeServer> server_;
  std::shared_ptr<DataParseSingleton> catalogue_;
  std::shared_ptr<uikit::Window> window_;
};

void BM_PageChange(benchmark::State& state) {
  auto& env = Environment::shared();
  long toldBefore = env.owner->told;
  for (auto _ : state) env.pageChange();
  if (env.owner->told - toldBefore < static_cast<long>(state.iterations()))
    state.SkipWithError("the owner was not told of every page");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMicrosecond);

// The resident size after 1,000 page changes, and how much it grew over the next 1,000.
void BM_MemoryOver1000PageChanges(benchmark::State& state) {
  auto& env = Environment::shared();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) env.pageChange();
    long before = residentKilobytes();
    for (int i = 0; i < 1000; ++i) env.pageChange();
    long after = residentKilobytes();
    state.counters["rss_kb"] = static_cast<double>(after);
    state.counters["growth_kb_per_1000"] = static_cast<double>(after - before);
  }
}
BENCHMARK(BM_MemoryOver1000PageChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
