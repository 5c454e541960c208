#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/Request.h"
#include "platform/net/Response.h"

namespace net {

class FakeTransport;

// HTTP on libcurl's multi interface, driven by one network thread. Connections are kept alive and reused;
// every request gets exactly one completion, on the queue the caller names (main by default).
// Failures: time-out (-1001), no connection (-1009), cancelled (-999), a header with a line break (-1000,
// nothing sent), and the others of NetError.h.
class HttpClient {
 public:
  using Completion = std::function<void(std::optional<Response>, std::optional<foundation::Error>)>;
  // Bytes of the body received so far and the length the server announced (-1 when it announced none).
  using Progress = std::function<void(std::int64_t received, std::int64_t expected)>;
  using TaskId = std::uint64_t;

  struct Configuration {
    double connectTimeout = 10.0;
    long maxConnections = 16;
    long maxConnectionsPerHost = 6;
    long maxRedirects = 10;
    // Answers are kept in memory; a longer one fails with URLErrorDataLengthExceedsMaximum.
    std::size_t maxBodyBytes = std::size_t{128} << 20;
  };

  struct Result {
    std::optional<Response> response;
    std::optional<foundation::Error> error;
  };

  // A transfer whose answer body is handed over piece by piece instead of kept in memory (downloads).
  struct StreamHandlers {
    // The final answer's status and headers, before any of its body; false stops the transfer, which then
    // ends cancelled.
    std::function<bool(const Response& head)> onResponse;
    // The next piece of the body; false stops the transfer, which then ends with URLErrorCannotWriteToFile.
    std::function<bool(const char* bytes, std::size_t size)> onData;
  };
  using Finish = std::function<void(Result)>;

  static HttpClient& shared();

  // Applies to transfers started afterwards.
  void configure(const Configuration& configuration);
  Configuration configuration() const;

  // Starts the transfer now. The completion runs once on `queue`, which must outlive the transfer.
  TaskId send(Request request, foundation::DispatchQueue& queue, Completion completion);
  TaskId send(Request request, Completion completion);
  // Also reports the body as it arrives, on `queue`, always before the completion.
  TaskId send(Request request, foundation::DispatchQueue& queue, Progress progress, Completion completion);
  // The completion then runs with the cancelled error (unless it already ran).
  void cancel(TaskId task);

  // Starts a streamed transfer. The handlers and `finish` run on the network thread (fake answers: on the
  // run loop, or inside the test's call on a held transfer); `finish` runs once, with the head of the answer
  // (no body) or the error. A body shorter than its announced length is an error, never a success.
  TaskId stream(Request request, StreamHandlers handlers, Finish finish);

  // Blocks the caller until the answer or `request.timeout` (never longer), or until the process shuts down
  // (cancelled). Safe on the main thread: the answer does not go through the run loop.
  Result sendSync(Request request);
  // The body of a 2xx answer, or none (any failure, any other status).
  std::optional<foundation::Data> getSync(const std::string& url, double timeout = 5.0);

  // Test hook: answers come from `fake` instead of the network (none: the network again).
  void setTransport(std::shared_ptr<FakeTransport> fake);
  std::shared_ptr<FakeTransport> transport() const;

  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

 private:
  HttpClient();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace net
