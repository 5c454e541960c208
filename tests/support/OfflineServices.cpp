/*
 * `goOffline` resets build settings, remote config and server config, and installs an empty
 * configuration as current. It then puts a fake transport into the shared HTTP client and scripts
 * the resolver so that "check.test" resolves, leaving reachability fresh. `endOffline` removes the
 * transport and resets the same services, so a later test starts with none of this state.
 */
#include "support/OfflineServices.h"

#include "platform/firebase/RemoteConfig.h"
#include "platform/foundation/Bundle.h"
#include "platform/net/HostResolver.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/parse/Config.h"

namespace testing_support {

std::shared_ptr<net::FakeTransport> goOffline() {
  foundation::Bundle::main().resetForTesting();
  foundation::Bundle::main().setInfoValue("NetworkCheckHost", foundation::Value("check.test"));
  firebase::RemoteConfig::remoteConfig().resetForTesting();
  parse::Config::resetCurrentForTesting();
  // The reset clears the current configuration. Setting an empty one then leaves a configuration
  // present that holds no values.
  parse::Config::setCurrentForTesting({});
  auto transport = std::make_shared<net::FakeTransport>();
  net::HttpClient::shared().setTransport(transport);
  net::HostResolver::clearScript();
  net::HostResolver::scriptAnswer("check.test", true);
  net::Reachability::resetForTesting();
  return transport;
}

void endOffline() {
  net::HttpClient::shared().setTransport(nullptr);
  net::HostResolver::clearScript();
  net::Reachability::resetForTesting();
  parse::Config::resetCurrentForTesting();
  firebase::RemoteConfig::remoteConfig().resetForTesting();
  foundation::Bundle::main().resetForTesting();
}

}  // namespace testing_support
