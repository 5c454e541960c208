#include "platform/firebase/App.h"

#include <atomic>

#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"

namespace firebase {

namespace {
std::atomic<bool> gConfigured{false};
}

void App::configure() {
  if (gConfigured.exchange(true)) return;
  // The remote-configuration document address is a build setting; a test may have set one already.
  auto& config = RemoteConfig::remoteConfig();
  if (config.documentAddress().empty()) {
    if (auto address = foundation::Bundle::main().objectForInfoDictionaryKey("RemoteConfigURL")) {
      if (auto text = address->stringValue()) config.setDocumentAddress(*text);
    }
  }
}

bool App::isConfigured() { return gConfigured.load(); }

void App::resetForTesting() { gConfigured = false; }

}  // namespace firebase
