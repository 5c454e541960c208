#pragma once
#include "platform/foundation/Value.h"

namespace testing_support {

// Serves `values` as the remote-configuration document, fetches and activates it on the run loop; false when
// the activation did not finish.
bool activateRemoteValues(const foundation::Value::Dictionary& values);

}  // namespace testing_support
