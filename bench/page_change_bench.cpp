// A page change of the full-screen pager over a 10,000-record list, as a finger makes it: the swipe's
// touches, the drag and the settle, the next page dequeued and configured (placeholder, ring, badges, its
// image requested), the owner told which record is on screen. On the virtual clock, where the image cache's
// own queue would run on this thread too: while timing, images stay on their way (their decoding and disk
// writes are the cache queue's work, not the main thread's). Target: at most 0.5 ms of CPU a page change.
// Then the resident size over 1,000 page changes with every image arriving: it must stay flat (counters).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "bench/BenchHome.h"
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

// Images either stay on their way (until cancelled) or arrive on the next turn as the same small JPEG.
class BenchFetcher : public imagecache::ImageFetcher {
 public:
  explicit BenchFetcher(foundation::Data bytes) : bytes_(std::move(bytes)) {}
  // Switched on, the images still on their way arrive too.
  void setAnswering(bool answering) {
    answering_ = answering;
    if (!answering) return;
    std::vector<FetchId> held;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& fetch : running_) held.push_back(fetch.first);
    }
    for (auto id : held) answer(id, nullptr);
  }
  FetchId start(const std::string&, double, Progress progress, Completion completion) override {
    FetchId id;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      id = next_++;
      running_[id] = std::move(completion);
    }
    if (answering_) answer(id, std::move(progress));
    return id;
  }
  void cancel(FetchId fetch) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase(fetch);
  }

 private:
  void answer(FetchId id, Progress progress) {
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
  }

  foundation::Data bytes_;
  bool answering_ = false;
  std::mutex mutex_;
  FetchId next_ = 1;
  std::map<FetchId, Completion> running_;
};

struct Owner : tesvane::WallpapperCollectionViewDelegate {
  long told = 0;
  void updateModel(const WallpaperRecordPtr&) override { ++told; }
};

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

long residentKilobytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A device home in a temporary folder, the virtual clock, no network, the catalogue's image-cache settings, a
// key window holding the pager over 10,000 records (one in ten with two title badges, one in thirteen live).
class Environment {
 public:
  static Environment& shared() {
    static Environment environment;
    return environment;
  }
  std::shared_ptr<WallpapesCollectionView> pager;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<BenchFetcher> fetcher;

  // Called before exit, while the stores still exist.
  void removeHome() {
    pager.reset();
    window_.reset();
    uikit::Application::sharedApplication().resetForTesting();
    DataParseSingleton::setSharedManagerForTesting(nullptr);
    catalogue_.reset();
    imagecache::ImageDownloader::sharedDownloader().resetForTesting();
    server_->uninstall();
    foundation::RunLoop::main().runUntilIdle();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Back to the first page when the end of the loop comes near (a swipe cannot pass the last item).
  void rewindNearTheEnd() {
    if (pager->currentPage() < WallpapesCollectionView::kPhoneLoopItems - 2000) return;
    pager->scrollToItemAtIndexPath(uikit::IndexPath::forRow(0, 0), uikit::CollectionViewScrollPosition::left,
                                   false);
    foundation::RunLoop::main().runFor(0.4);
  }

  // One finger swipe to the next page, run until the page is at rest and its image shown; answers the main
  // thread's CPU seconds.
  double pageChange() {
    double start = threadSeconds();
    uikit::TouchDispatcher::shared().swipe(pager, uikit::SwipeDirection::left);
    foundation::RunLoop::main().runFor(0.4);
    double spent = threadSeconds() - start;
    transport_->clearLog();
    return spent;
  }

 private:
  Environment() {
    root_ = bench_support::makeBenchHome();
    foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", Value("1.0"));
    net::HttpClient::shared().setTransport(transport_);
    parse::Parse::initializeWithConfiguration("bench-app", "bench-key",
                                              "http://parse.test/parse/tesvane-new");
    server_ = parse::FakeServer::install();
    uikit::ensureVipsStarted();
    auto jpeg = uikit::Image::solid(uikit::Size{16, 16}, 1, 0.4, 0.5, 0.6)->jpegData(0.8);
    fetcher = std::make_shared<BenchFetcher>(*jpeg);
    imagecache::ImageDownloader::sharedDownloader().setFetcher(fetcher);

    catalogue_ = std::make_shared<DataParseSingleton>();
    DataParseSingleton::setSharedManagerForTesting(catalogue_);
    catalogue_->init();
    catalogue_->setWallpaperTitles(std::make_shared<WallpaperRecords>(WallpaperRecords{
        std::make_shared<WallpaperRecord>("WallpaperTitles", "TitleNew01", std::nullopt,
                                          Value::Dictionary{{"url", Value("http://media.test/t/new.png")}}),
        std::make_shared<WallpaperRecord>(
            "WallpaperTitles", "TitleHot01", std::nullopt,
            Value::Dictionary{{"url", Value("http://media.test/t/hot.png")}})}));
    auto list = std::make_shared<WallpaperRecords>();
    for (int i = 0; i < 10000; ++i) {
      char id[16];
      std::snprintf(id, sizeof id, "Wp%08d", i);
      Value::Dictionary data{{"ipadRetina_RU", Value("http://media.test/w/" + std::string(id) + ".jpg")}};
      if (i % 10 == 0) data["titles"] = Value::Array{Value("TitleNew01"), Value("TitleHot01")};
      if (i % 13 == 0) data["Video"] = Value("http://media.test/v/" + std::string(id) + ".MOV");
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
  // Live pages ask it for their videos, which fail at once; its request log is the bench's, not the app's.
  std::shared_ptr<net::FakeTransport> transport_ = std::make_shared<net::FakeTransport>();
  std::shared_ptr<parse::FakeServer> server_;
  std::shared_ptr<DataParseSingleton> catalogue_;
  std::shared_ptr<uikit::Window> window_;
};

void BM_PageChange(benchmark::State& state) {
  auto& env = Environment::shared();
  env.fetcher->setAnswering(false);
  long missed = 0;
  for (auto _ : state) {
    env.rewindNearTheEnd();
    long told = env.owner->told;
    state.SetIterationTime(env.pageChange());
    if (env.owner->told == told) missed++;
  }
  if (missed > 0)
    state.SkipWithError(("the owner was not told of " + std::to_string(missed) + " pages").c_str());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The resident size after 1,000 page changes with every image arriving (those held back before arrive
// first), and how much it grew over the next 1,000.
void BM_MemoryOver1000PageChanges(benchmark::State& state) {
  auto& env = Environment::shared();
  env.fetcher->setAnswering(true);
  auto thousandPages = [&env] {
    for (int i = 0; i < 1000; ++i) {
      env.rewindNearTheEnd();
      env.pageChange();
    }
  };
  for (auto _ : state) {
    thousandPages();
    long before = residentKilobytes();
    thousandPages();
    long after = residentKilobytes();
    state.counters["rss_kb"] = static_cast<double>(after);
    state.counters["growth_kb_per_1000"] = static_cast<double>(after - before);
  }
}
BENCHMARK(BM_MemoryOver1000PageChanges)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Environment::shared().removeHome();
  return 0;
}
