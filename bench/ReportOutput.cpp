// Linked into every benchmark program: standard output is the benchmark's own report (which may be JSON,
// --benchmark_format=json), so the app's console lines go to standard error.
#include "bench/ReportOutput.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/ConsoleLevels.h"

namespace {

const bool kConsoleOnStandardError = [] {
  foundation::setConsoleStream(stderr);
  return true;
}();

}  // namespace

namespace bench {

benchmark::BenchmarkReporter& formatReporter() {
  // The library keeps this one for the whole process.
  return *benchmark::CreateDefaultDisplayReporter();
}

std::FILE* besideTheReport() {
  return dynamic_cast<benchmark::ConsoleReporter*>(&formatReporter()) ? stdout : stderr;
}

}  // namespace bench
