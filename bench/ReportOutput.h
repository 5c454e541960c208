#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench {

// The report --benchmark_format asks for (console, json or csv); call after benchmark::Initialize. A program
// that prints beside its report hands this one to RunSpecifiedBenchmarks, or shows its runs through it: the
// one the library makes when given none is deleted at the end of the run.
benchmark::BenchmarkReporter& formatReporter();
// Where a program's figures beside the report go: standard output under the console table, standard error
// when the report is JSON or CSV, so standard output holds the report alone.
std::FILE* besideTheReport();

}  // namespace bench
