#pragma once
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"

// Main-thread-only code says so: in a checked build (debug, and the sanitizer build the tests run) a call
// from another thread stops the process and names the place, so a wrong-thread call fails a test instead of
// racing. Other builds pay nothing.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define TESVANE_THREAD_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESVANE_THREAD_CHECKS 1
#endif
#endif

#if defined(TESVANE_THREAD_CHECKS)
#define TESVANE_ASSERT_MAIN_THREAD()                                                                 \
  do {                                                                                               \
    if (!::foundation::RunLoop::main().isMainThread()) {                                             \
      std::fprintf(stderr, "%s:%d: %s must run on the main thread\n", __FILE__, __LINE__, __func__); \
      std::abort();                                                                                  \
    }                                                                                                \
  } while (false)
#else
#define TESVANE_ASSERT_MAIN_THREAD() \
  do {                               \
  } while (false)
#endif
