/*
 * Implements the local server handle and the test base built on it. ParseServer is a process-wide
 * singleton that reads the env file once into name/value pairs. seed and admin go back to disk or
 * the network on each call, and admin uses the master key and a synchronous HTTP send.
 * ParseServerTest's SetUp requires that env file, then points the Parse client at the server. find
 * and waitUntil drive the virtual clock in small steps until a callback has run, and TearDown
 * resets the client.
 */
#include "ParseServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/net/HttpClient.h"
#include "platform/parse/Config.h"
#include "platform/parse/Parse.h"
#include "support/SourceDir.h"

namespace testing_support {

const ParseServer& ParseServer::get() {
  // Built on the first call only, so the env file is read once per process and later edits to it
  // are not seen.
  static ParseServer server;
  return server;
}

ParseServer::ParseServer() : envPath_(serverDataDir() + "/env") {
  std::ifstream in(envPath_);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    // Splits at the first '=', so a value may itself contain '='. Lines with no '=' are skipped, a
    // repeated name keeps its last value, and a missing file leaves the map empty, so available()
    // is false.
    if (eq != std::string::npos) values_[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

std::string ParseServer::value(const std::string& name) const {
  auto it = values_.find(name);
  // An unknown name gives an empty string, not an error.
  return it == values_.end() ? "" : it->second;
}

foundation::Value ParseServer::seed() const {
  std::ifstream in(serverDataDir() + "/seed.json");
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = foundation::Value::fromJson(text.str());
  // A missing file or invalid JSON yields a default Value, so callers' get chains see empty
  // values.
  return parsed.value.value_or(foundation::Value());
}

std::optional<foundation::Value> ParseServer::admin(const std::string& method, const std::string& path,
                                                    const std::optional<foundation::Value>& body) const {
  net::Request r;
  r.method = method;
  r.url = url() + "/" + path;
  r.timeout = 10;
  r.headers = {{"X-Parse-Application-Id", applicationId()},
               {"X-Parse-Master-Key", value("TESVANE_MASTER_KEY")},
               {"Content-Type", "application/json"}};
  if (body) r.body = body->toJson();
  auto result = net::HttpClient::shared().sendSync(r);
  // No response or a non-success status gives nullopt; a success body that is not JSON gives an
  // empty optional through the parse result.
  if (!result.response || !result.response->isSuccess()) return std::nullopt;
  return foundation::Value::fromJson(result.response->body).value;
}

void ParseServerTest::SetUp() {
  VirtualClockTest::SetUp();
  ASSERT_TRUE(server_.available()) << "no local server: " << server_.envPath()
                                   << " is missing (server/tesvane-server start)";
  net::HttpClient::shared().setTransport(nullptr);
  reinitialize(server_.applicationId(), server_.clientKey(), server_.url());
}

void ParseServerTest::TearDown() {
  parse::Parse::resetForTesting();
  VirtualClockTest::TearDown();
}

void ParseServerTest::reinitialize(const std::string& applicationId, const std::string& clientKey,
                                   const std::string& server) {
  parse::Parse::resetForTesting();
  parse::Parse::initializeWithConfiguration(applicationId, clientKey, server);
  parse::Parse::setRequestTimeout(10);
}

ParseServerTest::Found ParseServerTest::find(const parse::Query& query) {
  // The callback holds its own reference, so an answer arriving after find returns still writes to
  // live memory.
  auto f = std::make_shared<Found>();
  query.findObjectsInBackgroundWithBlock(
      [f](std::optional<parse::Objects> o, std::optional<foundation::Error> e) {
        ++f->calls;
        f->objects = std::move(o);
        f->error = std::move(e);
      });
  EXPECT_TRUE(waitUntil([&] { return f->calls > 0; }));
  // One more virtual second after the first answer lets a second invocation show up, which the
  // count check then reports.
  runFor(1);
  EXPECT_EQ(f->calls, 1);
  return *f;
}

std::string ParseServerTest::period(const std::string& name) const {
  return server_.seed().get("periods").get(name).string();
}

bool ParseServerTest::waitUntil(const std::function<bool()>& done, double virtualSeconds) {
  // Steps of 0.05 virtual seconds; the default 60 allows 1200 steps, and done is checked once more
  // after the last step.
  for (double t = 0; t < virtualSeconds; t += 0.05) {
    if (done()) return true;
    runFor(0.05);
  }
  return done();
}

}  // namespace testing_support
