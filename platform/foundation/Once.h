#pragma once
#include <mutex>

namespace foundation {

// Lazy one-time initialisation; concurrent first callers wait for the first to finish.
using OnceFlag = std::once_flag;

template <typename F>
void dispatchOnce(OnceFlag& flag, F&& fn) {
  std::call_once(flag, std::forward<F>(fn));
}

}  // namespace foundation
