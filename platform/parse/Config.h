#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace parse {

// The server's configuration parameters. The last fetched one is kept on disk (in the caches folder of the
// device home) and is what `currentConfig` answers across launches.
class Config {
 public:
  using Callback =
      std::function<void(std::shared_ptr<Config> config, std::optional<foundation::Error> error)>;

  explicit Config(foundation::Value::Dictionary parameters = {});

  // Callback on main; a successful fetch also becomes the current config.
  static void getConfigInBackgroundWithBlock(Callback callback);
  // Never null: empty before the first successful fetch.
  static std::shared_ptr<Config> currentConfig();

  std::optional<foundation::Value> objectForKey(const std::string& key) const;
  const foundation::Value::Dictionary& parameters() const { return parameters_; }

  // Test hook: forget the in-memory copy (the next currentConfig() reads the disk again).
  static void resetCurrentForTesting();
  // Test hook: the current configuration as a fetch would leave it (in memory only).
  static void setCurrentForTesting(foundation::Value::Dictionary parameters);

 private:
  foundation::Value::Dictionary parameters_;
};

}  // namespace parse
