#pragma once
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A small HTTP/1.1 server on 127.0.0.1 for transport tests: keep-alive, one thread a connection, answers
// from a handler. It counts connections so tests can check reuse and parallelism.
class LocalHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;                          // path and query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };
  struct Answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Hold the connection without answering until the server stops or the client goes away.
    bool hang = false;
    // Close the connection without answering.
    bool drop = false;
    // Answer after this many milliseconds (server side).
    int delayMs = 0;
    // Announce the whole body, send only this many bytes of it, then close the connection.
    int cutAfterBytes = -1;
  };
  using Handler = std::function<Answer(const Request&)>;

  explicit LocalHttpServer(Handler handler);
  ~LocalHttpServer();

  int port() const { return port_; }
  std::string url(const std::string& target) const;
  int connectionsAccepted() const { return accepted_; }
  int maxConcurrentConnections() const { return maxConcurrent_; }
  std::vector<Request> requests() const;

  // A port on 127.0.0.1 where nothing listens.
  static int closedPort();

 private:
  void acceptLoop();
  void serve(int fd);
  Handler handler_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> open_{0};
  std::atomic<int> maxConcurrent_{0};
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<int> fds_;
  std::vector<Request> requests_;
};

}  // namespace testing_support
