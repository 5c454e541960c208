#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/RunLoop.h"

namespace bench_support {

// A fresh device home in a temporary folder on the virtual clock; the caller removes the folder it names.
inline std::string makeBenchHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tesvane-bench-XXXXXX").string();
  std::string root = mkdtemp(pattern.data()) ? pattern : "tesvane-bench-home";
  foundation::DeviceHome::configure(root, "com.tesvane.app");
  foundation::RunLoop::main().setVirtual(true);
  return root;
}

}  // namespace bench_support
