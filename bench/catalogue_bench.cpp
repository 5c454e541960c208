// The catalogue's hot paths at 1k and 10k records: restoring the snapshot at creation, merging a catalogue
// answer, writing the snapshot, building each kind of list and handling a whole catalogue answer. The floor
// is simdjson's parse of the snapshot's bytes alone; the summary at the end gives every figure as a multiple
// of it. Run with --benchmark_repetitions=N (not aggregates only) for the summary to use the medians.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <simdjson.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "bench/ReportOutput.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/FakeServer.h"
#include "platform/parse/Parse.h"

namespace {

using foundation::Value;
using tesvane::DataParseSingleton;
using tesvane::WallpaperRecord;
using tesvane::WallpaperRecords;

constexpr double kNow = 1768478400.0;  // the virtual wall clock's start
constexpr const char* kServer = "http://parse.test/parse/tesvane-new";

std::string objectIdOf(int i) {
  char id[16];
  std::snprintf(id, sizeof id, "Wp%08d", i);
  return id;
}

// A catalogue record's data keys as the server answers them: the nine selected keys, a few of them on some
// records only.
Value::Dictionary recordData(int i, const std::string& linkVersion) {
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
  return data;
}

std::shared_ptr<WallpaperRecord> makeRecord(int i, const std::string& linkVersion = "") {
  return std::make_shared<WallpaperRecord>("Wallpaper", objectIdOf(i), foundation::Date(kNow - i),
                                           recordData(i, linkVersion));
}

WallpaperRecords makeCatalogue(int count, const std::string& linkVersion = "") {
  WallpaperRecords records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) records.push_back(makeRecord(i, linkVersion));
  return records;
}

// The same catalogue as the server's REST answer, one in ten with a new image.
Value serverAnswer(int count) {
  Value::Array results;
  results.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    Value::Dictionary record = recordData(i, i % 10 == 0 ? "-v2" : "");
    record["availableFrom"] = Value::Dictionary{
        {"__type", "Date"}, {"iso", foundation::Date(kNow - 86400.0 * (1 + i % 300)).iso8601()}};
    record["objectId"] = objectIdOf(i);
    record["updatedAt"] = foundation::Date(kNow - i).iso8601();
    record["createdAt"] = foundation::Date(kNow - 86400.0 * 400).iso8601();
    results.emplace_back(std::move(record));
  }
  return Value(Value::Dictionary{{"results", Value(std::move(results))}});
}

// A device home in a temporary folder, the virtual clock, a scripted server and a catalogue whose snapshot
// holds `count` records.
class Environment {
 public:
  static Environment& shared() {
    static Environment environment;
    return environment;
  }
  // records / value tree MB by catalogue size, for the summary.
  static inline std::map<std::int64_t, std::pair<double, double>> memory;
  void storeSnapshot(int count) {
    if (stored_ == count) return;
    auto& defaults = foundation::UserDefaults::standard();
    const WallpaperRecords catalogue = makeCatalogue(count);
    defaults.setObject(DataParseSingleton::convertArray(catalogue),
                       DataParseSingleton::versionedKey("kSaveAll_%@"));
    // One in ten wallpapers is a favourite.
    WallpaperRecords favorites;
    for (std::size_t i = 0; i < catalogue.size(); i += 10) favorites.push_back(catalogue[i]);
    defaults.setObject(DataParseSingleton::convertArray(favorites), "kFavoriteWallpappers");
    defaults.synchronize();
    stored_ = count;
  }
  // The stored catalogue was overwritten: the next storeSnapshot writes it again.
  void forgetSnapshot() { stored_ = -1; }
  // Called before exit, while the defaults still exist.
  void removeHome() {
    DataParseSingleton::setSharedManagerForTesting(nullptr);
    server_->uninstall();
    server_.reset();
    foundation::UserDefaults::resetForTesting();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  Environment() {
    root_ = bench_support::makeBenchHome();
    foundation::Bundle::main().setInfoValue("CFBundleShortVersionString", Value("1.0"));
    parse::Parse::initializeWithConfiguration("bench-app", "bench-key", kServer);
    server_ = parse::FakeServer::install();
  }
  std::string root_;
  int stored_ = -1;
  std::shared_ptr<parse::FakeServer> server_;
};

// The snapshot's bytes as stored.
std::string snapshotJson(int count) {
  return DataParseSingleton::convertArray(makeCatalogue(count)).toJson();
}

// The floor: simdjson's parse of the snapshot's bytes, nothing built from them.
void BM_JsonFloor(benchmark::State& state) {
  const simdjson::padded_string json(snapshotJson(static_cast<int>(state.range(0))));
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(json).get(root) != simdjson::SUCCESS) state.SkipWithError("snapshot does not parse");
    benchmark::DoNotOptimize(root);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["bytes"] = static_cast<double>(json.size());
}

// The same bytes decoded into a value tree (the general decoder every stored value goes through).
void BM_JsonToValue(benchmark::State& state) {
  const std::string json = snapshotJson(static_cast<int>(state.range(0)));
  Value::Parsed parsed;
  for (auto _ : state) {
    state.PauseTiming();
    parsed = {};  // measured like the restore: freeing is not part of it
    state.ResumeTiming();
    parsed = Value::fromJson(json);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Restores the catalogue from defaults stored on disk by an earlier process, the way `restore` does.
template <typename Restore>
void restoreBench(benchmark::State& state, Restore restore) {
  auto& environment = Environment::shared();
  environment.storeSnapshot(static_cast<int>(state.range(0)));
  const std::string key = DataParseSingleton::versionedKey("kSaveAll_%@");
  WallpaperRecords records;
  for (auto _ : state) {
    state.PauseTiming();
    records.clear();  // freeing the previous catalogue is not part of restoring one
    foundation::UserDefaults::resetForTesting();  // a new process: nothing cached
    // Opened as the launch opens them, for its own keys, before the catalogue is made: the snapshot itself
    // is not read yet (a large value is read when asked for).
    (void)foundation::UserDefaults::standard().changeStampForKey(key);
    state.ResumeTiming();
    records = restore(key);
    benchmark::DoNotOptimize(records);
  }
  if (records.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("records were lost");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Creation's restore: the stored text decoded straight into records.
void BM_SnapshotRestore(benchmark::State& state) {
  restoreBench(state, [](const std::string& key) { return DataParseSingleton::restoreStoredSnapshot(key); });
}

// The general road the restore took before: the stored value decoded into a value tree, records made from it.
void BM_SnapshotRestoreGeneral(benchmark::State& state) {
  restoreBench(state, [](const std::string& key) {
    return DataParseSingleton::convertArrayBack(foundation::UserDefaults::standard().objectForKey(key));
  });
}

// Heap bytes in use (what the allocator handed out and has not had back).
std::size_t heapInUse() {
  malloc_trim(0);
  return mallinfo2().uordblks;
}

// What the restored catalogue holds in memory, against the value tree of the same snapshot (the form every
// record held its keys in before).
void BM_RestoredMemory(benchmark::State& state) {
  auto& environment = Environment::shared();
  environment.storeSnapshot(static_cast<int>(state.range(0)));
  const std::string key = DataParseSingleton::versionedKey("kSaveAll_%@");
  double recordsMb = 0;
  double treeMb = 0;
  for (auto _ : state) {
    foundation::UserDefaults::resetForTesting();
    const std::string text = *foundation::UserDefaults::standard().jsonForKey(key);
    std::size_t before = heapInUse();
    {
      WallpaperRecords records = DataParseSingleton::restoreStoredSnapshot(key);
      recordsMb = static_cast<double>(heapInUse() - before) / 1e6;
      benchmark::DoNotOptimize(records);
    }
    before = heapInUse();
    {
      auto tree = Value::fromJson(text);
      treeMb = static_cast<double>(heapInUse() - before) / 1e6;
      benchmark::DoNotOptimize(tree);
    }
  }
  state.counters["records_MB"] = recordsMb;
  state.counters["value_tree_MB"] = treeMb;
  Environment::memory[state.range(0)] = {recordsMb, treeMb};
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

// The merged catalogue written back as its snapshot: the text written straight from the records.
void BM_SaveSnapshot(benchmark::State& state) {
  Environment::shared();
  auto catalogue = std::make_shared<DataParseSingleton>();
  catalogue->setAllWallpapers(
      std::make_shared<WallpaperRecords>(makeCatalogue(static_cast<int>(state.range(0)))));
  for (auto _ : state) catalogue->saveWallpappersDictionary();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Environment::shared().forgetSnapshot();
}

// The general road the write took before: a value tree of the snapshot, encoded by the general writer.
void BM_SaveSnapshotGeneral(benchmark::State& state) {
  Environment::shared();
  const WallpaperRecords catalogue = makeCatalogue(static_cast<int>(state.range(0)));
  const std::string key = DataParseSingleton::versionedKey("kSaveAll_%@");
  for (auto _ : state) {
    foundation::UserDefaults::standard().setObject(DataParseSingleton::convertArray(catalogue), key);
    foundation::UserDefaults::standard().synchronize();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Environment::shared().forgetSnapshot();
}

// The catalogue the list benchmarks select from: the stored snapshot, two promotional entries and the
// category the third of wallpapers belongs to.
std::shared_ptr<DataParseSingleton> listCatalogue(int count) {
  Environment::shared().storeSnapshot(count);
  auto catalogue = std::make_shared<DataParseSingleton>();
  DataParseSingleton::setSharedManagerForTesting(catalogue);
  WallpaperRecords promos;
  for (int position : {2, 6}) {
    promos.push_back(std::make_shared<WallpaperRecord>(
        "PromoWallpapers", "Promo" + std::to_string(position), std::nullopt,
        Value::Dictionary{{"appName", "otherapp://"}, {"wallpaperId", "x"}, {"position", position}}));
  }
  catalogue->setPromoWallpapers(std::make_shared<WallpaperRecords>(promos));
  catalogue->setAllCategories(std::make_shared<WallpaperRecords>(WallpaperRecords{
      std::make_shared<WallpaperRecord>("Category", "CatSpace03", std::nullopt, Value::Dictionary{})}));
  return catalogue;
}

enum ListKind : int { kNew, kAll, kCategory, kFavorites };
const std::map<int, foundation::IndexPath> kListPaths{
    {kNew, {0, 0}}, {kAll, {0, 1}}, {kCategory, {1, 0}}, {kFavorites, {0, 4}}};

// Selecting a menu entry: the list made from the stored snapshot, filtered, ordered, the promotional
// entries and the secret wallpaper placed, the notification posted. The snapshot is unchanged between
// selections, as while the user switches lists.
void BM_ListBuild(benchmark::State& state) {
  auto catalogue = listCatalogue(static_cast<int>(state.range(1)));
  const foundation::IndexPath path = kListPaths.at(static_cast<int>(state.range(0)));
  catalogue->updateCurrentArray(path, nullptr);  // the first build after a change decodes the snapshot
  foundation::RunLoop::main().runUntilIdle();
  for (auto _ : state) {
    catalogue->updateCurrentArray(path, nullptr);
    benchmark::DoNotOptimize(catalogue->currentWallpappers());
    // The replaced lists are freed on a background queue, which the virtual clock runs on this thread.
    state.PauseTiming();
    foundation::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  if (!catalogue->currentWallpappers() || catalogue->currentWallpappers()->empty())
    state.SkipWithError("the list came out empty");
  DataParseSingleton::setSharedManagerForTesting(nullptr);
  state.SetItemsProcessed(state.iterations() * state.range(1));
}

// A catalogue answer handled whole, as it arrives from the server: the answer decoded, merged into the
// stored catalogue, the snapshot written and the current list built.
void BM_CatalogueAnswer(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& environment = Environment::shared();
  auto catalogue = listCatalogue(count);
  // Encoded once: making the server's text is not the app's work.
  const std::string answer = serverAnswer(count).toJson();
  const std::string empty = R"({"results":[]})";
  const std::string pattern = std::string(kServer) + "/classes/Wallpaper";
  auto transport = net::HttpClient::shared().transport();
  auto& loop = foundation::RunLoop::main();
  for (auto _ : state) {
    state.PauseTiming();
    // A full page is followed by a request for the next one, which finds nothing.
    transport->remove(pattern);
    transport->script(pattern,
                      {net::FakeTransport::Answer::reply(answer), net::FakeTransport::Answer::reply(empty)});
    state.ResumeTiming();
    catalogue->loadWallpappersWithSkip(0);
    loop.runFor(0.1);
  }
  if (!catalogue->currentWallpappers() || catalogue->currentWallpappers()->size() < 10)
    state.SkipWithError("the answer was not handled");
  DataParseSingleton::setSharedManagerForTesting(nullptr);
  transport->remove(pattern);
  loop.runFor(120);
  environment.forgetSnapshot();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_JsonFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonToValue)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRestore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotRestoreGeneral)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoredMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Merge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSnapshot)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSnapshotGeneral)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBuild)
    ->ArgNames({"list", "records"})
    ->ArgsProduct({{kNew, kAll, kCategory, kFavorites}, {1000, 10000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueAnswer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Shows the runs in the format asked for, then each figure at 10,000 records as a multiple of the floor with
// its target: under the console table, or on standard error beside a JSON or CSV report.
class FloorReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override { return shown_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    shown_.ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();  // in the benchmark's unit (ms)
    }
  }
  void Finalize() override {
    shown_.Finalize();
    shown_.GetOutputStream().flush();
    const auto floor = times_.find("BM_JsonFloor/10000");
    if (floor == times_.end() || floor->second <= 0) return;
    struct Figure {
      const char* name;
      const char* label;
      double maxFloors;  // 0: no ratio target
      double maxMs;      // 0: no time target
    };
    const Figure figures[] = {
        {"BM_JsonToValue/10000", "value tree decode", 0, 0},
        {"BM_SnapshotRestore/10000", "snapshot restore", 4, 0},
        {"BM_SnapshotRestoreGeneral/10000", "restore, general road", 0, 0},
        {"BM_Merge/10000", "merge", 0, 20},
        {"BM_SaveSnapshot/10000", "snapshot write", 10, 0},
        {"BM_SaveSnapshotGeneral/10000", "write, general road", 0, 0},
        {"BM_ListBuild/list:0/records:10000", "list build New", 0, 8},
        {"BM_ListBuild/list:1/records:10000", "list build All", 0, 8},
        {"BM_ListBuild/list:2/records:10000", "list build category", 0, 8},
        {"BM_ListBuild/list:3/records:10000", "list build Favourites", 0, 8},
        {"BM_CatalogueAnswer/10000", "catalogue answer whole", 0, 80},
    };
    std::FILE* out = bench::besideTheReport();
    std::fprintf(out, "\nAt 10,000 records; floor (simdjson parse of the snapshot) %.2f ms\n", floor->second);
    std::fprintf(out, "%-26s %10s %9s  %s\n", "figure", "ms", "x floor", "target");
    for (const Figure& figure : figures) {
      const auto found = times_.find(figure.name);
      if (found == times_.end()) continue;
      const double ms = found->second;
      const double floors = ms / floor->second;
      std::string target = "-";
      if (figure.maxFloors > 0) {
        target = "<= " + std::to_string(static_cast<int>(figure.maxFloors)) +
                 "x floor: " + (floors <= figure.maxFloors ? "met" : "MISSED");
      } else if (figure.maxMs > 0) {
        target = "<= " + std::to_string(static_cast<int>(figure.maxMs)) +
                 " ms: " + (ms <= figure.maxMs ? "met" : "MISSED");
      }
      std::fprintf(out, "%-26s %10.2f %9.1f  %s\n", figure.label, ms, floors, target.c_str());
    }
    for (const auto& [count, mb] : Environment::memory) {
      std::fprintf(
          out,
          "restored catalogue in memory (%lld records): %.1f MB; the same snapshot as a value tree: %.1f "
          "MB\n",
          static_cast<long long>(count), mb.first, mb.second);
    }
    std::fflush(out);
  }

 private:
  benchmark::BenchmarkReporter& shown_ = bench::formatReporter();
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FloorReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Environment::shared().removeHome();
  return 0;
}
