#pragma once
#include <optional>

#include "catalogue/LoggerEvent.h"
#include "platform/foundation/Value.h"

namespace tesvane {

// One event waiting for an analytics user id.
struct Log {
  LoggerEvent event;
  std::optional<foundation::Value::Dictionary> properies;
};

}  // namespace tesvane
