#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/FakeTransport.h"

namespace parse {

// Test hook: a scripted Parse server behind HttpClient's fake transport. Answers are scripted per class
// (finds), per function and for the config, with latency and failures; every request is recorded with its
// decoded parameters. Requests go through the real encoding and decoding paths.
class FakeServer {
 public:
  struct Call {
    std::string method;            // GET, POST, PUT, DELETE
    std::string path;              // "classes/Wallpaper", "classes/Wallpaper/abc", "functions/like", "config"
    foundation::Value parameters;  // GET: the URL parameters ("where" decoded); others: the JSON body
  };
  struct Answer {
    // The JSON body of a success (e.g. {"results": [...]}); ignored when `error` is set.
    foundation::Value body;
    // A Parse error answer (HTTP 400 with code and message) or, with code 100, a transport failure.
    std::optional<foundation::Error> error;
    double delay = 0;
  };

  // Installs itself on HttpClient::shared() (creating a fake transport when none is set) for the URLs of
  // `server` (the configured Parse server when empty).
  static std::shared_ptr<FakeServer> install(const std::string& server = "");
  // Removes its rules; the HttpClient goes back to the network when this installed the transport.
  void uninstall();

  // Finds on a class answer these records (REST dictionaries with "objectId"), unfiltered.
  void answerFind(const std::string& className, foundation::Value::Array records, double delay = 0);
  void failFind(const std::string& className, foundation::Error error, double delay = 0);
  void answerFunction(const std::string& name, foundation::Value result, double delay = 0);
  void failFunction(const std::string& name, foundation::Error error, double delay = 0);
  void answerConfig(foundation::Value::Dictionary parameters, double delay = 0);
  // Any request whose method and path match exactly; scripts are used in order, the last repeats.
  void script(const std::string& method, const std::string& path, std::vector<Answer> answers);

  std::vector<Call> log() const;
  void clearLog();

  ~FakeServer();

 private:
  FakeServer() = default;
  net::FakeTransport::Answer respond(const net::Request& request);
  struct Script {
    std::string method;
    std::string path;
    std::vector<Answer> answers;
    std::size_t next = 0;
  };
  mutable std::mutex mutex_;
  std::string server_;
  std::shared_ptr<net::FakeTransport> transport_;
  bool ownsTransport_ = false;
  std::vector<Script> scripts_;
  std::vector<Call> log_;
};

}  // namespace parse
