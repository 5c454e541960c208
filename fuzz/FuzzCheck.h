#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property is a finding: say which, then abort so libFuzzer keeps the input.
#define FUZZ_CHECK(condition, message)                                                             \
  do {                                                                                             \
    if (!(condition)) {                                                                            \
      std::fprintf(stderr, "property failed at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #condition, \
                   std::string(message).c_str());                                                  \
      std::abort();                                                                                \
    }                                                                                              \
  } while (false)
