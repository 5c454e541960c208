#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench {

// The report --benchmark_format asks for (console, json or csv); call after benchmark::Initialize. A
// program's own reporter shows its runs through it.
benchmark::BenchmarkReporter& formatReporter();
// Where a program's figures beside the report go: standard output under the console table, standard error
// when the report is JSON or CSV, so standard output holds the report alone.
std::FILE* besideTheReport();

}  // namespace bench
