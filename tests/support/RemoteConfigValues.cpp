/*
 * Serves a dictionary as the remote-config document, fetches it with zero expiry and activates it
 * from the fetch callback, then drives the main run loop until activation reports.
 */
#include "support/RemoteConfigValues.h"

#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/RunLoop.h"

namespace testing_support {

bool activateRemoteValues(const foundation::Value::Dictionary& values) {
  auto& remote = firebase::RemoteConfig::remoteConfig();
  remote.setServedDocument(foundation::Value(values).toJson());
  bool done = false;
  remote.fetchWithExpirationDuration(
      0, [&](firebase::RemoteConfigFetchStatus, std::optional<foundation::Error>) {
        remote.activateWithCompletion([&](bool, std::optional<foundation::Error>) { done = true; });
      });
  // Activation starts only inside the fetch callback, so several idle passes may be needed. The
  // loop gives up after 100.
  for (int i = 0; i < 100 && !done; ++i) foundation::RunLoop::main().runUntilIdle();
  return done;
}

}  // namespace testing_support
