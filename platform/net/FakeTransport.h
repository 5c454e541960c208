#pragma once
#include <functional>
#include <memory>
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
    // Serves byte ranges like a static file server: "Accept-Ranges: bytes", and a "Range: bytes=N-" request
    // whose If-Range (if any) equals the answer's ETag or Last-Modified gets 206 with the rest of the body.
    bool acceptsRanges = false;
    // The connection drops after this many body bytes: the transfer fails with a lost connection.
    std::optional<std::size_t> cutAfter;
    // Streamed transfers: the body arrives in pieces of this size (0: one piece), `chunkDelay` apart.
    std::size_t chunkSize = 0;
    double chunkDelay = 0;
    // Streamed transfers: nothing is sent by itself; the test drives the transfer through `held()`.
    bool held = false;

    static Answer reply(std::string body, long status = 200, double delay = 0);
    static Answer failure(foundation::Error error, double delay = 0);
  };
  using Handler = std::function<Answer(const Request&)>;

  // A streamed transfer whose answer a test gives by hand (an Answer with `held`): the head, body pieces,
  // then the end or a failure. A transfer that is never driven stalls until it is cancelled.
  class HeldTransfer {
   public:
    struct Sink {
      std::function<bool(const Response&)> head;
      std::function<bool(const char*, std::size_t)> data;
      std::function<void(std::optional<foundation::Error>)> end;
      std::function<bool()> open;
    };
    HeldTransfer(Request request, Sink sink);
    const Request& request() const { return request_; }
    // False once the transfer ended or was cancelled.
    bool isOpen() const;
    void respond(long status, std::vector<std::pair<std::string, std::string>> headers = {});
    // The head first when none was sent (200 without a length).
    void send(const std::string& bytes);
    void finish();
    void fail(foundation::Error error);

   private:
    Request request_;
    Sink sink_;
    bool headSent_ = false;
  };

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

  // Held streamed transfers in the order they started (ended ones included).
  std::vector<std::shared_ptr<HeldTransfer>> held() const;
  // The held transfers whose URL contains `pattern` and that are still open.
  std::vector<std::shared_ptr<HeldTransfer>> openHeld(const std::string& pattern = "") const;

  // Used by HttpClient: the answer for a request, or none when it should go to the network.
  std::optional<Answer> answerFor(const Request& request);
  void addHeld(std::shared_ptr<HeldTransfer> transfer);
  // An answer of a range-serving rule shaped for the request's Range and If-Range.
  static Answer applyRange(Answer answer, const Request& request);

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
  std::vector<std::shared_ptr<HeldTransfer>> held_;
  bool passThrough_ = false;
};

}  // namespace net
