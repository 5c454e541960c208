#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/net/Request.h"
#include "platform/net/Response.h"

namespace net {

// Test hook: scripted answers for HttpClient, chosen by URL pattern. A pattern matches a URL that contains
// it; the most recently added matching pattern wins. Each pattern has a script of answers used in order;
// its last answer repeats. Delays run on the run-loop clock (virtual in tests).
class FakeTransport {
 public:
  struct Answer {
    long status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double delay = 0;
    // A transport failure instead of an answer.
    std::optional<foundation::Error> error;

    static Answer reply(std::string body, long status = 200, double delay = 0);
    static Answer failure(foundation::Error error, double delay = 0);
  };
  using Handler = std::function<Answer(const Request&)>;

  void script(const std::string& pattern, std::vector<Answer> answers);
  void answer(const std::string& pattern, Answer answer);
  // Computes the answer from the request (a scripted server).
  void handle(const std::string& pattern, Handler handler);
  // The next request matching `pattern` fails with `error` (default: no connection), before any script.
  void failNext(const std::string& pattern, std::optional<foundation::Error> error = std::nullopt);
  void remove(const std::string& pattern);
  void removeAll();

  // URLs no pattern matches: go to the network when set, else fail with no connection (default).
  void setPassThroughUnmatched(bool passThrough);
  bool passThroughUnmatched() const;

  // Every request seen, in order (matched or not).
  std::vector<Request> log() const;
  void clearLog();

  // Used by HttpClient: the answer for a request, or none when it should go to the network.
  std::optional<Answer> answerFor(const Request& request);

 private:
  struct Rule {
    std::string pattern;
    std::vector<Answer> answers;
    std::size_t next = 0;
    Handler handler;
  };
  mutable std::mutex mutex_;
  std::vector<Rule> rules_;
  std::vector<std::pair<std::string, foundation::Error>> failNext_;
  std::vector<Request> log_;
  bool passThrough_ = false;
};

}  // namespace net
