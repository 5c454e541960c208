#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace parse {

// The process-wide client settings and the REST calls under Object, Query, Config and Cloud. Requests carry
// the application id and the client key; a master key is never sent by this client.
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

  struct Result {
    std::optional<foundation::Value> value;
    std::optional<foundation::Error> error;
  };
  using Completion = std::function<void(std::optional<foundation::Value>, std::optional<foundation::Error>)>;
  using BackgroundCompletion = std::function<void(Result)>;

  // One REST call. `path` is relative to the server ("classes/Wallpaper"), `query` the URL query already
  // encoded (may be empty), `body` is sent as JSON. The completion runs once on main with the decoded JSON
  // answer or an error.
  static void perform(const std::string& method, const std::string& path, const std::string& query,
                      const std::optional<foundation::Value>& body, Completion completion);
  // The same, but the completion runs off the main thread (a global queue, so the answer can be turned into
  // objects there); callers post their outcome to main themselves.
  static void performInBackground(const std::string& method, const std::string& path,
                                  const std::string& query, const std::optional<foundation::Value>& body,
                                  BackgroundCompletion completion);
  // The same, blocking the caller for at most `timeout` seconds.
  static Result performSync(const std::string& method, const std::string& path, const std::string& query,
                            const std::optional<foundation::Value>& body, double timeout);

  // One HTTP answer into its JSON value or a Parse error (exposed for tests and fuzzing): an error body
  // gives its code and message, a body that is not a JSON object gives 107 (a 5xx page gives 100).
  static Result decodeAnswer(long statusCode, const std::string& body);

  // A transport failure as a Parse error: code 100 with the transport's message.
  static foundation::Error connectionError(const foundation::Error& transportError);
};

}  // namespace parse
