// The favourites lookup the pager makes on every page change: with nothing changed it must cost a set lookup,
// not a read of the stored list. The second benchmark shows what a change costs (the list is read again).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FavoriteICloud.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::FavoriteICloud;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecords;

WallpaperRecords makeFavourites(int count) {
  WallpaperRecords records;
  for (int i = 0; i < count; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "Wp%08d", i);
    records.push_back(std::make_shared<WallpaperRecord>(
        "Wallpaper", id, std::nullopt,
        Value::Dictionary{{"order", 100000 - i},
                          {"categories", "CatNature1,CatSpace0" + std::to_string(i % 8)},
                          {"ipadRetina_RU",
                           "http://media.localhost:1337/media/wallpapers/w" + std::to_string(i) + ".jpg"}}));
  }
  return records;
}

// A device home in a temporary folder holding `count` favourites, removed at the end.
class Home {
 public:
  explicit Home(int count) {
    root_ = bench_support::makeBenchHome();
    stored_ = DataParseSingleton::convertArray(makeFavourites(count));
    foundation::UserDefaults::standard().setObject(stored_, FavoriteICloud::kFavoriteWallpappers);
    FavoriteICloud::shared().resetForTesting();
  }
  ~Home() {
    FavoriteICloud::shared().resetForTesting();
    foundation::UserDefaults::resetForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  const Value& stored() const { return stored_; }

 private:
  std::string root_;
  Value stored_;
};

// A page change's lookup, a favourite and another wallpaper in turn, nothing written in between.
void BM_IsFavoriteUnchanged(benchmark::State& state) {
  Home home(static_cast<int>(state.range(0)));
  auto favourite = std::make_shared<WallpaperRecord>("Wallpaper", "Wp00000500");
  auto other = std::make_shared<WallpaperRecord>("Wallpaper", "NotAFavourite");
  auto& store = FavoriteICloud::shared();
  store.isFavorite(favourite);  // the first use loads the list
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    benchmark::DoNotOptimize(store.isFavorite(odd ? favourite : other));
  }
}

// Another writer stored the list again before each lookup: the list is read back.
void BM_IsFavoriteAfterAnOutsideWrite(benchmark::State& state) {
  Home home(static_cast<int>(state.range(0)));
  auto favourite = std::make_shared<WallpaperRecord>("Wallpaper", "Wp00000500");
  auto& store = FavoriteICloud::shared();
  auto& defaults = foundation::UserDefaults::standard();
  for (auto _ : state) {
    state.PauseTiming();
    defaults.setObject(home.stored(), FavoriteICloud::kFavoriteWallpappers);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store.isFavorite(favourite));
  }
}

BENCHMARK(BM_IsFavoriteUnchanged)->Arg(1000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_IsFavoriteAfterAnOutsideWrite)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
