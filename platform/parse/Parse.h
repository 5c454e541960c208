#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/Request.h"

namespace parse {

// The process-wide client settings. Requests carry the application id and the client key; a master key is
// never sent by this client.
class Parse {
 public:
  // Once a process: later calls are ignored (with a console line). `server` is the API root, e.g.
  // "http://127.0.0.1:1337/parse/app".
  static void initializeWithConfiguration(const std::string& applicationId, const std::string& clientKey,
                                          const std::string& server);
  static bool isInitialized();
  static std::string applicationId();
  static std::string clientKey();
  static std::string server();

  // Time allowed for one background request (find, save, config, function), in seconds; default 30.
  static void setRequestTimeout(double seconds);
  static double requestTimeout();

  // Test hook: forget the configuration and the cached config, so the next initialisation takes effect.
  static void resetForTesting();

  // Used by Object, Query, Config and Cloud: one REST call. `path` is relative to the server
  // ("classes/Wallpaper"), `query` is the URL query already encoded (may be empty). The answer's JSON body
  // is decoded off the main thread; the completion runs once on main with the decoded body or an error.
  using JsonCompletion =
      std::function<void(std::optional<foundation::Value>, std::optional<foundation::Error>)>;
  static void perform(const std::string& method, const std::string& path, const std::string& query,
                      const std::optional<foundation::Value>& body, JsonCompletion completion);
  // The same, blocking the caller for at most `timeout` seconds.
  struct SyncResult {
    std::optional<foundation::Value> value;
    std::optional<foundation::Error> error;
  };
  static SyncResult performSync(const std::string& method, const std::string& path, const std::string& query,
                                const std::optional<foundation::Value>& body, double timeout);

  // Decoding of one HTTP answer into the JSON value or a Parse error (exposed for tests and fuzzing):
  // transport failures give code 100, an error body gives its code and message, a body that is not JSON
  // gives 107 (or 100 for a 5xx page).
  static SyncResult decodeAnswer(long statusCode, const std::string& body);
};

}  // namespace parse
