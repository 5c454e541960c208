// The live-video cache fetching every live video of the demo catalogue from the local server, at several
// "load_threads" values: the time to have them all, and how many transfers ran at once at most.
// Start the server first: server/tesvane-server start --seed
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "catalogue/LiveWallpaperCache.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/DownloadSession.h"
#include "platform/net/HttpClient.h"

namespace {

constexpr int kVideos = 8;

std::string mediaUrl() {
  std::string dir = std::getenv("TESVANE_SERVER_DATA") && *std::getenv("TESVANE_SERVER_DATA")
                        ? std::getenv("TESVANE_SERVER_DATA")
                        : std::string(TESVANE_SOURCE_DIR) + "/server/.data";
  std::ifstream in(dir + "/env");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with("TESVANE_MEDIA_URL=")) return line.substr(18);
  }
  return "";
}

// A fresh device home for every round, so nothing is answered from Documents.
std::string freshHome() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tesvane-bench-XXXXXX").string();
  const char* made = mkdtemp(tmpl.data());
  foundation::DeviceHome::configure(made ? made : tmpl, "com.tesvane.app");
  return made ? made : tmpl;
}

void BM_LiveVideoCache(benchmark::State& state) {
  const std::string media = mediaUrl();
  if (media.empty()) return state.SkipWithError("no local server (server/tesvane-server start --seed)");
  foundation::RunLoop::main().setVirtual(true);
  const std::int64_t threads = state.range(0);
  int maxRunning = 0;
  int failures = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string home = freshHome();
    auto cache = std::make_shared<tesvane::LiveWallpaperCache>([threads] { return threads; });
    cache->config();
    state.ResumeTiming();

    int answered = 0;
    for (int i = 1; i <= kVideos; ++i) {
      cache->getFileFromUrl(foundation::Url::parse(media + "/live/live-0" + std::to_string(i) + ".MOV"),
                            nullptr, [&](const std::optional<foundation::Url>& file) {
                              ++answered;
                              if (!file) ++failures;
                            });
    }
    while (answered < kVideos) foundation::RunLoop::main().runFor(0.01);

    state.PauseTiming();
    maxRunning = std::max(maxRunning, cache->manager()->maxRunningTransfersSeen());
    std::filesystem::remove_all(home);
    state.ResumeTiming();
  }
  state.counters["load_threads"] = static_cast<double>(threads);
  state.counters["max_concurrent"] = maxRunning;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_LiveVideoCache)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
