/*
 * Tests the shared HTTP client against a local server that answers by path through routes(), and
 * then against the FakeTransport. Requests go through send with a completion (on main unless a
 * queue is given), sendSync or getSync. Each completion fills an Outcome, and every test expects
 * exactly one call per request, including on cancel, time-out and refusal. Setup and teardown both
 * reset the transport and configuration because the client is process-wide.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/NetError.h"
#include "support/LocalHttpServer.h"
#include "support/VirtualClockTest.h"

namespace {

using foundation::DispatchQueue;
using net::HttpClient;
using net::Request;
using net::Response;
using testing_support::LocalHttpServer;

// What one request produced; `calls` counts completions.
struct Outcome {
  int calls = 0;
  std::optional<Response> response;
  std::optional<foundation::Error> error;
  std::string queue;
};

// Stores the response or the error and the label of the queue the completion ran on. The captured
// shared_ptr keeps the Outcome alive until the call comes.
HttpClient::Completion recordInto(std::shared_ptr<Outcome> out) {
  return [out](std::optional<Response> r, std::optional<foundation::Error> e) {
    ++out->calls;
    out->response = std::move(r);
    out->error = std::move(e);
    out->queue = DispatchQueue::currentLabel();
  };
}

// Starts a GET whose outcome is recorded.
std::shared_ptr<Outcome> get(const std::string& url, double timeout = 10) {
  auto out = std::make_shared<Outcome>();
  Request r;
  r.url = url;
  r.timeout = timeout;
  HttpClient::shared().send(r, recordInto(out));
  return out;
}

// "/echo" joins method, body and the x-token header with "|", leaving the token empty when it is
// absent. Paths not listed get a 404 with an HTML body.
LocalHttpServer::Answer routes(const LocalHttpServer::Request& r) {
  LocalHttpServer::Answer a;
  if (r.target == "/hello") {
    a.body = "hello";
    a.headers = {{"X-Answer", "42"}};
  } else if (r.target == "/echo") {
    // The server's header map is looked up under the lowercase name, while the client sends
    // "X-Token".
    a.body = r.method + "|" + r.body + "|" + (r.headers.count("x-token") ? r.headers.at("x-token") : "");
  } else if (r.target == "/redirect") {
    a.status = 302;
    a.headers = {{"Location", "/hello"}};
  } else if (r.target == "/loop") {
    a.status = 302;
    a.headers = {{"Location", "/loop"}};
  } else if (r.target == "/to-file") {
    a.status = 302;
    a.headers = {{"Location", "file:///etc/hostname"}};
  } else if (r.target == "/hang") {
    a.hang = true;
  } else if (r.target == "/drop") {
    a.drop = true;
  } else if (r.target.starts_with("/slow")) {
    a.delayMs = 150;
    a.body = "slow";
  } else {
    a.status = 404;
    a.body = "<html>not here</html>";
  }
  return a;
}

class HttpClientTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    HttpClient::shared().setTransport(nullptr);
    HttpClient::shared().configure(HttpClient::Configuration{});
  }
  void TearDown() override {
    HttpClient::shared().setTransport(nullptr);
    HttpClient::shared().configure(HttpClient::Configuration{});
    VirtualClockTest::TearDown();
  }

  // A new server is made for each test, so request and connection counts start from zero.
  LocalHttpServer server_{routes};
};

TEST_F(HttpClientTest, AnswersOnceOnMainAfterTheCallReturns) {
  auto out = get(server_.url("/hello"));
  // No call yet right after send: the completion is deferred, never run inside send.
  EXPECT_EQ(out->calls, 0);
  runFor(1);
  ASSERT_EQ(out->calls, 1);
  ASSERT_TRUE(out->response);
  EXPECT_FALSE(out->error);
  EXPECT_EQ(out->response->statusCode, 200);
  EXPECT_EQ(out->response->body, "hello");
  EXPECT_EQ(out->response->header("x-answer"), "42");
  EXPECT_EQ(out->queue, "main");
}

TEST_F(HttpClientTest, AnswersOnTheNamedQueue) {
  auto queue = DispatchQueue::serial("net.test.serial");
  auto out = std::make_shared<Outcome>();
  Request r;
  r.url = server_.url("/hello");
  HttpClient::shared().send(r, *queue, recordInto(out));
  runFor(1);
  ASSERT_EQ(out->calls, 1);
  EXPECT_EQ(out->queue, "net.test.serial");
}

TEST_F(HttpClientTest, SendsMethodBodyAndHeaders) {
  for (std::string method : {"POST", "PUT", "DELETE", "PATCH"}) {
    auto out = std::make_shared<Outcome>();
    Request r;
    r.method = method;
    r.url = server_.url("/echo");
    // DELETE goes without a body, so its expected echo is "DELETE||t1".
    r.body = method == "DELETE" ? "" : "{\"a\":1}";
    r.setHeader("X-Token", "t1");
    HttpClient::shared().send(r, recordInto(out));
    runFor(1);
    ASSERT_TRUE(out->response) << method;
    EXPECT_EQ(out->response->body, method + "|" + r.body + "|t1");
  }
}

// Each bad header is tried both async and sync. Both give BadURL with none of the header text in
// the message, and the async completion still comes later. Nothing reaches the server, and the
// console mentions a line break.
TEST_F(HttpClientTest, HeadersWithLineBreaksAreRefusedUnsent) {
  struct Case {
    const char* what;
    std::string name;
    std::string value;
  };
  const Case cases[] = {
      {"CR LF in a value", "X-Token", "t1\r\nX-Injected: yes"},
      {"LF in a value", "X-Token", "t1\nX-Injected: yes"},
      {"CR in a value", "X-Token", "t1\rX-Injected: yes"},
      {"NUL in a value", "X-Token", std::string("t1\0rest", 7)},
      {"line break in a name", "X-Injected: yes\r\nX-Token", "t1"},
  };
  foundation::ConsoleCapture console;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool synchronous : {false, true}) {
      Request r;
      r.method = "POST";
      r.url = server_.url("/echo");
      r.body = "{}";
      r.headers.emplace_back(c.name, c.value);
      std::optional<foundation::Error> error;
      if (synchronous) {
        error = HttpClient::shared().sendSync(r).error;
      } else {
        auto out = std::make_shared<Outcome>();
        HttpClient::shared().send(r, recordInto(out));
        EXPECT_EQ(out->calls, 0) << "the completion still comes later, on its queue";
        runFor(1);
        ASSERT_EQ(out->calls, 1);
        EXPECT_FALSE(out->response);
        error = out->error;
      }
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code, net::URLErrorBadURL);
      EXPECT_EQ(error->localizedDescription.find("yes"), std::string::npos) << "header text is not echoed";
    }
  }
  EXPECT_TRUE(server_.requests().empty()) << "nothing reached the server";
  EXPECT_TRUE(console.contains("line break"));

  // Ordinary headers still go out.
  auto out = std::make_shared<Outcome>();
  Request r;
  r.method = "POST";
  r.url = server_.url("/echo");
  // A colon inside a value is allowed; only line breaks and NUL are refused.
  r.setHeader("X-Token", "t1: with a colon");
  HttpClient::shared().send(r, recordInto(out));
  runFor(1);
  ASSERT_TRUE(out->response);
  EXPECT_EQ(out->response->body, "POST||t1: with a colon");
}

TEST_F(HttpClientTest, FollowsRedirectsAndReportsTheFinalUrl) {
  auto out = get(server_.url("/redirect"));
  runFor(1);
  ASSERT_TRUE(out->response);
  EXPECT_EQ(out->response->body, "hello");
  EXPECT_EQ(out->response->url, server_.url("/hello"));
  EXPECT_EQ(out->response->header("Location"), std::nullopt) << "headers are those of the final answer";
}

TEST_F(HttpClientTest, AnErrorStatusIsAnAnswer) {
  auto out = get(server_.url("/missing"));
  runFor(1);
  ASSERT_TRUE(out->response);
  EXPECT_FALSE(out->error);
  EXPECT_EQ(out->response->statusCode, 404);
  EXPECT_FALSE(out->response->isSuccess());
}

// A 3-byte limit against the 5-byte "hello" gives one DataLengthExceedsMaximum error and no
// partial response.
TEST_F(HttpClientTest, AnAnswerLongerThanTheLimitIsOneErrorNotUnboundedMemory) {
  HttpClient::Configuration c;
  c.maxBodyBytes = 3;
  HttpClient::shared().configure(c);
  auto out = get(server_.url("/hello"));
  runFor(1);
  EXPECT_FALSE(out->response);
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->code, net::URLErrorDataLengthExceedsMaximum);
  EXPECT_EQ(out->calls, 1);
}

struct FailureCase {
  const char* name;
  std::string url;
  long code;
  // Ten seconds by default; the hang case lowers it to 0.3 so that runFor(1) is long enough to
  // reach the time-out.
  double timeout = 10;
};

TEST_F(HttpClientTest, FailuresGiveOneErrorWithTheirCode) {
  // A refused connection to a closed port is expected to give NotConnectedToInternet. A redirect
  // to file: and a file: URL both give UnsupportedURL.
  std::vector<FailureCase> cases = {
      {"refused", "http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/x",
       net::URLErrorNotConnectedToInternet},
      {"time-out", server_.url("/hang"), net::URLErrorTimedOut, 0.3},
      {"redirect loop", server_.url("/loop"), net::URLErrorHTTPTooManyRedirects},
      {"redirect off the web", server_.url("/to-file"), net::URLErrorUnsupportedURL},
      {"not a web URL", "file:///etc/hostname", net::URLErrorUnsupportedURL},
      {"closed without answer", server_.url("/drop"), net::URLErrorNetworkConnectionLost},
  };
  for (const auto& c : cases) {
    auto out = get(c.url, c.timeout);
    runFor(1);
    ASSERT_EQ(out->calls, 1) << c.name;
    EXPECT_FALSE(out->response) << c.name;
    ASSERT_TRUE(out->error) << c.name;
    EXPECT_EQ(out->error->domain, net::kURLErrorDomain) << c.name;
    EXPECT_EQ(out->error->code, c.code) << c.name << ": " << out->error->localizedDescription;
  }
}

TEST_F(HttpClientTest, CancelGivesTheCancelledErrorOnce) {
  auto out = std::make_shared<Outcome>();
  Request r;
  r.url = server_.url("/hang");
  auto id = HttpClient::shared().send(r, recordInto(out));
  HttpClient::shared().cancel(id);
  runFor(1);
  // A second cancel on an id that has already been answered adds no call.
  HttpClient::shared().cancel(id);
  runFor(1);
  ASSERT_EQ(out->calls, 1);
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->code, net::URLErrorCancelled);
}

TEST_F(HttpClientTest, CancelAfterTheAnswerChangesNothing) {
  auto out = std::make_shared<Outcome>();
  Request r;
  r.url = server_.url("/hello");
  auto id = HttpClient::shared().send(r, recordInto(out));
  runFor(1);
  HttpClient::shared().cancel(id);
  runFor(1);
  ASSERT_EQ(out->calls, 1);
  EXPECT_TRUE(out->response);
}

TEST_F(HttpClientTest, ReusesTheConnection) {
  for (int i = 0; i < 3; ++i) {
    auto out = get(server_.url("/hello"));
    runFor(1);
    ASSERT_TRUE(out->response);
  }
  // Three requests in sequence share one accepted connection.
  EXPECT_EQ(server_.connectionsAccepted(), 1);
}

// Six requests, each held 150 ms, with a limit of 2: all six complete within 5 s, and the server
// never sees more than 2 connections at once.
TEST_F(HttpClientTest, KeepsToTheConnectionLimitPerHost) {
  HttpClient::Configuration c;
  c.maxConnectionsPerHost = 2;
  HttpClient::shared().configure(c);
  std::vector<std::shared_ptr<Outcome>> outs;
  for (int i = 0; i < 6; ++i) outs.push_back(get(server_.url("/slow" + std::to_string(i))));
  runFor(5);
  for (auto& o : outs) {
    ASSERT_EQ(o->calls, 1);
    ASSERT_TRUE(o->response);
    EXPECT_EQ(o->response->body, "slow");
  }
  EXPECT_LE(server_.maxConcurrentConnections(), 2);
}

TEST_F(HttpClientTest, GetSyncIsBounded) {
  auto body = HttpClient::shared().getSync(server_.url("/hello"), 2);
  ASSERT_TRUE(body);
  EXPECT_EQ(std::string(body->begin(), body->end()), "hello");
  // getSync returns a body only for a 2xx answer; a 404 or a time-out gives none.
  EXPECT_FALSE(HttpClient::shared().getSync(server_.url("/missing"), 2)) << "only a 2xx answer has a body";
  EXPECT_FALSE(HttpClient::shared().getSync(server_.url("/hang"), 0.2));
}

// --- The fake transport -------------------------------------------------------------------------------

class FakeTransportTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    fake_ = std::make_shared<net::FakeTransport>();
    HttpClient::shared().setTransport(fake_);
  }
  void TearDown() override {
    HttpClient::shared().setTransport(nullptr);
    VirtualClockTest::TearDown();
  }
  std::shared_ptr<net::FakeTransport> fake_;
};

// Answers come in script order and the last one repeats for every later request. "/items" matches
// whatever the query is, and the log keeps each full URL.
TEST_F(FakeTransportTest, ScriptedAnswersInOrderThenTheLastRepeats) {
  using A = net::FakeTransport::Answer;
  fake_->script("/items", {A::reply("one"), A::reply("two", 500)});
  std::vector<std::string> bodies;
  std::vector<long> statuses;
  for (int i = 0; i < 3; ++i) {
    auto out = get("http://api.example/items?page=" + std::to_string(i));
    runUntilIdle();
    ASSERT_TRUE(out->response);
    bodies.push_back(out->response->body);
    statuses.push_back(out->response->statusCode);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"one", "two", "two"}));
  EXPECT_EQ(statuses, (std::vector<long>{200, 500, 500}));
  ASSERT_EQ(fake_->log().size(), 3u);
  EXPECT_EQ(fake_->log()[2].url, "http://api.example/items?page=2");
}

// The 2 s delay runs on the virtual clock: nothing at 1.9 s, the answer by 2.1 s.
TEST_F(FakeTransportTest, DelaysRunOnTheClock) {
  net::FakeTransport::Answer a;
  a.body = "late";
  a.delay = 2;
  fake_->answer("/late", a);
  auto out = get("http://api.example/late");
  runFor(1.9);
  EXPECT_EQ(out->calls, 0);
  runFor(0.2);
  ASSERT_EQ(out->calls, 1);
  EXPECT_EQ(out->response->body, "late");
}

// An answer 30 s away with a 5 s time-out gives TimedOut just after 5 s. The late answer then adds
// no second call, even 60 s on.
TEST_F(FakeTransportTest, AnAnswerLaterThanTheTimeOutIsATimeOut) {
  net::FakeTransport::Answer a;
  a.delay = 30;
  fake_->answer("/late", a);
  auto out = get("http://api.example/late", 5);
  runFor(4.9);
  EXPECT_EQ(out->calls, 0);
  runFor(0.2);
  ASSERT_EQ(out->calls, 1);
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->code, net::URLErrorTimedOut);
  runFor(60);
  EXPECT_EQ(out->calls, 1);
}

// Cancelling before the 1 s delay ends gives Cancelled only; the scripted answer never arrives.
TEST_F(FakeTransportTest, CancelWinsOverADelayedAnswer) {
  net::FakeTransport::Answer a;
  a.delay = 1;
  fake_->answer("/late", a);
  auto out = std::make_shared<Outcome>();
  Request r;
  r.url = "http://api.example/late";
  auto id = HttpClient::shared().send(r, recordInto(out));
  HttpClient::shared().cancel(id);
  runFor(5);
  ASSERT_EQ(out->calls, 1);
  EXPECT_EQ(out->error->code, net::URLErrorCancelled);
}

// failNext makes only the next request fail, with NotConnectedToInternet; the one after gets the
// standing answer.
TEST_F(FakeTransportTest, FailNextThenTheScriptAgain) {
  fake_->answer("/items", net::FakeTransport::Answer::reply("ok"));
  fake_->failNext("/items");
  auto first = get("http://api.example/items");
  auto second = get("http://api.example/items");
  runUntilIdle();
  ASSERT_TRUE(first->error);
  EXPECT_EQ(first->error->code, net::URLErrorNotConnectedToInternet);
  ASSERT_TRUE(second->response);
  EXPECT_EQ(second->response->body, "ok");
}

// An unmatched URL fails without any connection to the server, unless pass-through sends it to the
// real transport.
TEST_F(FakeTransportTest, UnmatchedUrlsFailUnlessPassedThrough) {
  LocalHttpServer server(routes);
  auto blocked = get(server.url("/hello"));
  runFor(1);
  ASSERT_TRUE(blocked->error);
  EXPECT_EQ(blocked->error->code, net::URLErrorNotConnectedToInternet);
  EXPECT_EQ(server.connectionsAccepted(), 0);

  fake_->setPassThroughUnmatched(true);
  auto real = get(server.url("/hello"));
  runFor(1);
  ASSERT_TRUE(real->response);
  EXPECT_EQ(real->response->body, "hello");
}

// "example" matches both URLs, but the later handler for "/echo" wins for that one. It builds its
// answer from the request's method and body.
TEST_F(FakeTransportTest, HandlersSeeTheRequestAndNewerRulesWin) {
  fake_->answer("example", net::FakeTransport::Answer::reply("general"));
  fake_->handle("/echo", [](const Request& r) {
    return net::FakeTransport::Answer::reply(r.method + ":" + r.body, 201);
  });
  auto out = std::make_shared<Outcome>();
  Request r;
  r.method = "POST";
  r.url = "http://api.example/echo";
  r.body = "payload";
  HttpClient::shared().send(r, recordInto(out));
  auto other = get("http://api.example/other");
  runUntilIdle();
  ASSERT_TRUE(out->response);
  EXPECT_EQ(out->response->statusCode, 201);
  EXPECT_EQ(out->response->body, "POST:payload");
  EXPECT_EQ(other->response->body, "general");
}

// Sync calls go through the fake at once. A delay of 10 s against a 1 s time-out gives no body,
// with no clock being run.
TEST_F(FakeTransportTest, SyncCallsUseTheFakeWithoutTheClock) {
  fake_->answer("/a", net::FakeTransport::Answer::reply("sync"));
  net::FakeTransport::Answer late;
  late.delay = 10;
  fake_->answer("/late", late);
  auto body = HttpClient::shared().getSync("http://api.example/a", 1);
  ASSERT_TRUE(body);
  EXPECT_EQ(std::string(body->begin(), body->end()), "sync");
  EXPECT_FALSE(HttpClient::shared().getSync("http://api.example/late", 1));
}

// setHeader replaces an existing header whatever its letter case, and a header that is not set
// reads as empty.
TEST(RequestTest, HeaderNamesIgnoreLetterCase) {
  Request r;
  r.setHeader("Content-Type", "a");
  r.setHeader("content-type", "b");
  ASSERT_EQ(r.headers.size(), 1u);
  EXPECT_EQ(r.header("CONTENT-TYPE"), "b");
  EXPECT_EQ(r.header("Accept"), "");
}

}  // namespace
