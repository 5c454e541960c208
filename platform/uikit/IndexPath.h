#pragma once
#include "platform/foundation/IndexPath.h"

namespace uikit {

// Rows of tables and items of collections share the foundation's index path.
using IndexPath = foundation::IndexPath;

}  // namespace uikit
