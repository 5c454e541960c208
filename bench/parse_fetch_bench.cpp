// Fetching and decoding the catalogue (10,000 "Wallpaper" records with the eight catalogue keys) from the
// local server, then the same query made with the JavaScript SDK for comparison of client CPU time.
// Seed first: server/tesvane-server seed --size 10000
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/ReportOutput.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/Parse.h"
#include "platform/parse/Query.h"

namespace {

// Folder of the seeded server's files: TESVANE_SERVER_DATA when it is set and not empty, otherwise
// server/.data under the source tree. Both the env file read here and the JavaScript comparison's
// arguments come from it.
std::string dataDirectory() {
  if (const char* d = std::getenv("TESVANE_SERVER_DATA"); d && *d) return d;
  return std::string(TESVANE_SOURCE_DIR) + "/server/.data";
}

// Reads KEY=VALUE lines, splitting at the first '=' so a value may itself hold '='. Lines without
// '=' are skipped, a repeated key keeps its last value, and a missing file gives an empty map.
std::map<std::string, std::string> readEnv() {
  std::map<std::string, std::string> env;
  std::ifstream in(dataDirectory() + "/env");
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return env;
}

bool initialize() {
  // The static's initializer runs once per process, so a missing server URL is remembered as false
  // and every later benchmark skips at once without reading the file again.
  static bool ok = [] {
    auto env = readEnv();
    if (env["TESVANE_SERVER_URL"].empty()) return false;
    // The main loop is put on the virtual clock before the client is configured; fetchOnce drives
    // it forward in slices.
    foundation::RunLoop::main().setVirtual(true);
    parse::Parse::initializeWithConfiguration(env["TESVANE_APP_ID"], env["TESVANE_CLIENT_KEY"],
                                              env["TESVANE_SERVER_URL"]);
    // Sixty seconds, the same timeout the raw request in BM_CatalogueDecode uses.
    parse::Parse::setRequestTimeout(60);
    return true;
  }();
  return ok;
}

// Up to 10,000 records, only the eight catalogue keys, only records that have both availableFrom
// and order, highest order first.
parse::Query catalogueQuery() {
  parse::Query q("Wallpaper");
  q.setLimit(10000);
  q.setSkip(0);
  q.selectKeys({"savesCount", "categories", "order", "availableFrom", "ipadRetina_RU", "selectedCountries",
                "titles", "isSecretWallpaper"});
  q.whereKeyExists("availableFrom").whereKeyExists("order").orderByDescending("order");
  return q;
}

// One find to its answer on the main loop; the number of records (negative on an error).
long fetchOnce(const parse::Query& q) {
  // The completion sets both locals, then the loop below turns the main loop in 10 ms slices until
  // it has run. A missing result gives -1; an error that still comes with objects is printed but
  // the count stands.
  long count = 0;
  bool done = false;
  q.findObjectsInBackgroundWithBlock(
      [&](std::optional<parse::Objects> objects, std::optional<foundation::Error> e) {
        done = true;
        count = objects ? static_cast<long>(objects->size()) : -1;
        if (e)
          std::fprintf(stderr, "fetch failed: %s (code %ld)\n", e->localizedDescription.c_str(), e->code);
      });
  while (!done) foundation::RunLoop::main().runFor(0.01);
  return count;
}

void BM_CatalogueFetch(benchmark::State& state) {
  // SkipWithError returns nothing, so returning its call leaves before the timing loop starts.
  if (!initialize()) return state.SkipWithError("no local server (server/tesvane-server start)");
  parse::Query q = catalogueQuery();
  long records = 0;
  for (auto _ : state) {
    long n = fetchOnce(q);
    if (n < 0) return state.SkipWithError("the fetch failed");
    records += n;
  }
  // Average records per iteration. The rate counter divides the total by the run's measured
  // seconds.
  state.counters["records"] = static_cast<double>(records) / static_cast<double>(state.iterations());
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
// CPU time is counted over the whole process, not only the calling thread; real time decides when
// the run stops, after at least two seconds.
BENCHMARK(BM_CatalogueFetch)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The same answer decoded without the network (the body is fetched once, then served by the fake transport).
void BM_CatalogueDecode(benchmark::State& state) {
  if (!initialize()) return state.SkipWithError("no local server (server/tesvane-server start)");
  parse::Query q = catalogueQuery();
  net::Request r;
  // The query's REST path with its URL parameters and the two Parse headers, so the captured body
  // is the one the timed fetches would receive.
  r.url = parse::Parse::server() + "/classes/Wallpaper?" + q.urlQuery();
  r.headers = {{"X-Parse-Application-Id", parse::Parse::applicationId()},
               {"X-Parse-Client-Key", parse::Parse::clientKey()}};
  r.timeout = 60;
  // One real round trip before timing; its body is reused for every iteration.
  auto answer = net::HttpClient::shared().sendSync(r);
  if (!answer.response) return state.SkipWithError("the fetch failed");
  auto fake = std::make_shared<net::FakeTransport>();
  // Requests for /classes/Wallpaper now get the captured body, so each timed fetchOnce costs only
  // building the request and decoding the answer. The shared client's transport is set to null
  // again after the loop.
  fake->answer("/classes/Wallpaper", net::FakeTransport::Answer::reply(answer.response->body));
  net::HttpClient::shared().setTransport(fake);
  long records = 0;
  for (auto _ : state) records += fetchOnce(q);
  net::HttpClient::shared().setTransport(nullptr);
  state.counters["bytes"] = static_cast<double>(answer.response->body.size());
  state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CatalogueDecode)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// User plus system CPU of the process. Microseconds are summed apart from seconds: 1 s 600,000 µs
// user and 0 s 500,000 µs system give 1 + 1.1 = 2.1 s.
double processCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Client CPU per fetch, ours against the JavaScript SDK's, measured the same way (process CPU over a few
// fetches after a warm-up).
void compareWithJavaScript() {
  if (!initialize()) return;
  std::FILE* out = bench::besideTheReport();
  constexpr int kRuns = 5;
  parse::Query q = catalogueQuery();
  // One untimed warm-up fetch; records then holds the count of the last timed fetch.
  fetchOnce(q);
  double before = processCpuSeconds();
  long records = 0;
  for (int i = 0; i < kRuns; ++i) records = fetchOnce(q);
  // Average per fetch in milliseconds: 0.9 s spent over 5 runs gives 180 ms.
  double oursMs = (processCpuSeconds() - before) / kRuns * 1000;
  std::fprintf(out, "\nclient CPU per catalogue fetch (%ld records):\n  C++ client     %8.1f ms\n", records,
               oursMs);

  // The script gets the env file's path and the run count; everything it writes to standard output
  // is collected and read as JSON.
  std::string command = "node '" + std::string(TESVANE_SOURCE_DIR) + "/bench/parse_fetch_js.mjs' '" +
                        dataDirectory() + "/env' " + std::to_string(kRuns);
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  if (pipe) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
  }
  auto parsed = foundation::Value::fromJson(output);
  // Without a cpuMsPerFetch figure the raw output, or "node failed" when there was none, is
  // printed instead.
  if (!parsed.value || !parsed.value->find("cpuMsPerFetch")) {
    std::fprintf(out, "  JavaScript SDK (no figure: %s)\n", output.empty() ? "node failed" : output.c_str());
    return;
  }
  double jsMs = parsed.value->get("cpuMsPerFetch").doubleValue();
  std::fprintf(out, "  JavaScript SDK %8.1f ms  (%s, %lld records, %.0f records/s)\n", jsMs,
               parsed.value->get("client").string().c_str(),
               static_cast<long long>(parsed.value->get("records").integerValue()),
               parsed.value->get("recordsPerSecond").doubleValue());
  // Ours over theirs: 60 ms against 150 ms gives 0.40, under the 0.50 target.
  std::fprintf(out, "  ratio          %8.2f  (target: at most 0.50)\n", oursMs / jsMs);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&bench::formatReporter());
  benchmark::Shutdown();
  // Runs after every benchmark has finished, writing beside the report.
  compareWithJavaScript();
  return 0;
}
