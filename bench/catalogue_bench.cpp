// The catalogue's hot paths at 1k and 10k records: restoring the snapshot at creation, merging a catalogue
// answer, building the New list, and parsing the snapshot's JSON bytes alone (the floor).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace {

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecords;

constexpr double kNow = 1768478400.0;  // the virtual wall clock's start

// A catalogue record as the server answers it: the nine selected keys, a few of them on some records only.
std::shared_ptr<WallpaperRecord> makeRecord(int i, const std::string& linkVersion = "") {
  Value::Dictionary data{
      {"order", 100000 - i},
      {"savesCount", (i * 7919) % 500},
      {"categories", "CatNature1,CatSpace0" + std::to_string(i % 8)},
      {"availableFrom", foundation::Date(kNow - 86400.0 * (1 + i % 300))},
      {"ipadRetina_RU",
       "http://media.localhost:1337/media/wallpapers/w" + std::to_string(i) + linkVersion + ".jpg"},
  };
  if (i % 10 == 0) data["titles"] = Value::Array{"TitleNew01"};
  if (i % 25 == 0) data["selectedCountries"] = Value::Array{"us", "ca"};
  if (i % 97 == 0) data["isSecretWallpaper"] = true;
  if (i % 13 == 0) data["Video"] = "http://media.localhost:1337/media/live/l" + std::to_string(i) + ".MOV";
  char id[16];
  std::snprintf(id, sizeof id, "Wp%08d", i);
  return std::make_shared<WallpaperRecord>("Wallpaper", id, foundation::Date(kNow - i), std::move(data));
}

WallpaperRecords makeCatalogue(int count, const std::string& linkVersion = "") {
  WallpaperRecords records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) records.push_back(makeRecord(i, linkVersion));
  return records;
}

// A device home in a temporary folder, the virtual clock and a catalogue whose snapshot holds `count`
// records.
class Environment {
 public:
  static Environment& shared() {
    static Environment environment;
    return environment;
  }
  void storeSnapshot(int count) {
    if (stored_ == count) return;
    auto& defaults = foundation::UserDefaults::standard();
    defaults.setObject(DataParseSingleton::convertArray(makeCatalogue(count)),
                       DataParseSingleton::versionedKey("kSaveAll_%@"));
    defaults.synchronize();
    stored_ = count;
  }
  // Called before exit, while the defaults still exist.
  void removeHome() {
    DataParseSingleton::setSharedManagerForTesting(nullptr);
    foundation::UserDefaults::resetForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  Environment() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesvane-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) ? pattern : "tesvane-bench-home";
    foundation::DeviceHome::configure(root_, "com.tesvane.app");
    foundation::RunLoop::main().setVirtual(true);
    foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", Value("1.0"));
  }
  std::string root_;
  int stored_ = -1;
};

// Creation restores the catalogue from defaults stored on disk by an earlier process.
void BM_SnapshotRestore(benchmark::State& state) {
  auto& environment = Environment::shared();
  environment.storeSnapshot(static_cast<int>(state.range(0)));
  const std::string key = DataParseSingleton::versionedKey("kSaveAll_%@");
  WallpaperRecords records;
  for (auto _ : state) {
    state.PauseTiming();
    records.clear();  // freeing the previous catalogue is not part of restoring one
    foundation::UserDefaults::resetForTesting();  // a new process: nothing cached
    state.ResumeTiming();
    records = DataParseSingleton::convertArrayBack(foundation::UserDefaults::standard().objectForKey(key));
    benchmark::DoNotOptimize(records);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: the same snapshot's bytes, parsed as JSON alone.
void BM_SnapshotJsonParse(benchmark::State& state) {
  const std::string json =
      DataParseSingleton::convertArray(makeCatalogue(static_cast<int>(state.range(0)))).toJson();
  Value::Parsed parsed;
  for (auto _ : state) {
    state.PauseTiming();
    parsed = {};  // measured like the restore: freeing is not part of it
    state.ResumeTiming();
    parsed = Value::fromJson(json);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(json.size());
}

// One answer of as many records as the catalogue holds, every one known and one in ten with a new image.
void BM_Merge(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const WallpaperRecords catalogue = makeCatalogue(count);
  WallpaperRecords answer = makeCatalogue(count);
  for (int i = 0; i < count; i += 10) answer[static_cast<std::size_t>(i)] = makeRecord(i, "-v2");
  for (auto _ : state) {
    state.PauseTiming();
    WallpaperRecords merged = catalogue;
    std::vector<std::string> changed;
    state.ResumeTiming();
    DataParseSingleton::mergeRecords(merged, answer, changed);
    benchmark::DoNotOptimize(merged);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The merged catalogue written back as its snapshot.
void BM_SaveSnapshot(benchmark::State& state) {
  Environment::shared();
  auto catalogue = std::make_shared<DataParseSingleton>();
  catalogue->setAllWallpapers(
      std::make_shared<WallpaperRecords>(makeCatalogue(static_cast<int>(state.range(0)))));
  for (auto _ : state) catalogue->saveWallpappersDictionary();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Selecting New: the snapshot re-read, the availability filter, the order, promotional entries and the
// secret wallpaper placed, the notification posted.
void BM_NewListBuild(benchmark::State& state) {
  auto& environment = Environment::shared();
  environment.storeSnapshot(static_cast<int>(state.range(0)));
  auto catalogue = std::make_shared<DataParseSingleton>();
  DataParseSingleton::setSharedManagerForTesting(catalogue);
  WallpaperRecords promos;
  for (int position : {2, 6}) {
    promos.push_back(std::make_shared<WallpaperRecord>(
        "PromoWallpapers", "Promo" + std::to_string(position), std::nullopt,
        Value::Dictionary{{"appName", "otherapp://"}, {"wallpaperId", "x"}, {"position", position}}));
  }
  catalogue->setPromoWallpapers(std::make_shared<WallpaperRecords>(promos));
  for (auto _ : state) {
    catalogue->updateCurrentArray({0, 0}, nullptr);
    benchmark::DoNotOptimize(catalogue->currentWallpappers());
    // The replaced lists are freed on a background queue, which the virtual clock runs on this thread.
    state.PauseTiming();
    foundation::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  DataParseSingleton::setSharedManagerForTesting(nullptr);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SnapshotJsonParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRestore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSnapshot)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewListBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Environment::shared().removeHome();
  return 0;
}
