/*
 * Keeps the process-wide client settings in one mutex-guarded static and sends every REST call
 * through makeRequest, which builds URL and headers from those settings, and resultOf, which turns
 * a transport failure or an HTTP answer into a Parse::Result. performInBackground and performSync
 * differ only in how the request is sent; perform wraps performInBackground and moves the result
 * to the main queue. decodeAnswer maps status and body to a value or a Parse error code.
 */
#include "platform/parse/Parse.h"

#include <mutex>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/Config.h"
#include "platform/parse/ParseError.h"

namespace parse {

namespace {

struct Settings {
  std::mutex mutex;
  bool initialized = false;
  std::string applicationId;
  std::string clientKey;
  std::string server;
  double timeout = 30.0;
};

// A function-local static, built on first use; every field is read or written under its mutex.
Settings& settings() {
  static Settings s;
  return s;
}

std::string trimmedServer(std::string server) {
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server;
}

// Builds the request, or none (with the error) when the client is not initialised.
std::optional<net::Request> makeRequest(const std::string& method, const std::string& path,
                                        const std::string& query,
                                        const std::optional<foundation::Value>& body, double timeout) {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  // Uninitialised gives none; the callers answer with error 109 without touching the network.
  if (!s.initialized) return std::nullopt;
  net::Request r;
  r.method = method;
  r.url = s.server + "/" + path;
  if (!query.empty()) r.url += "?" + query;
  r.timeout = timeout;
  r.headers = {{"X-Parse-Application-Id", s.applicationId}, {"X-Parse-Client-Key", s.clientKey}};
  if (body) {
    // Content-Type is added only when there is a body, so a bodiless GET carries only the two
    // Parse headers.
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = body->toJson();
  }
  return r;
}

Parse::Result notInitialized() {
  return {std::nullopt, parseError(kPFErrorNotInitialized, "the Parse client is not initialised")};
}

Parse::Result resultOf(const std::optional<net::Response>& response,
                       const std::optional<foundation::Error>& error, const std::string& what) {
  if (error || !response) {
    // A missing response counts as a transport failure; an empty transport message becomes "the
    // connection failed" in connectionError, always with code 100.
    foundation::Error e = Parse::connectionError(error.value_or(foundation::Error{}));
    foundation::print("Parse: " + what + " failed: " + e.localizedDescription + " (code 100)");
    return {std::nullopt, std::move(e)};
  }
  Parse::Result r = Parse::decodeAnswer(response->statusCode, response->body);
  if (r.error) {
    foundation::print("Parse: " + what + " failed: " + r.error->localizedDescription + " (code " +
                      std::to_string(r.error->code) + ")");
  }
  return r;
}

}  // namespace

void Parse::initializeWithConfiguration(const std::string& applicationId, const std::string& clientKey,
                                        const std::string& server) {
  Settings& s = settings();
  std::lock_guard lock(s.mutex);
  // The first configuration wins; a second call changes nothing.
  if (s.initialized) {
    foundation::print("Parse: already initialised; the new configuration is ignored");
    return;
  }
  s.initialized = true;
  s.applicationId = applicationId;
  s.clientKey = clientKey;
  s.server = trimmedServer(server);
}

bool Parse::isInitialized() {
  std::lock_guard lock(settings().mutex);
  return settings().initialized;
}

std::string Parse::applicationId() {
  std::lock_guard lock(settings().mutex);
  return settings().applicationId;
}

std::string Parse::clientKey() {
  std::lock_guard lock(settings().mutex);
  return settings().clientKey;
}

std::string Parse::server() {
  std::lock_guard lock(settings().mutex);
  return settings().server;
}

void Parse::setRequestTimeout(double seconds) {
  std::lock_guard lock(settings().mutex);
  // Zero or negative values fall back to the 30-second default.
  settings().timeout = seconds > 0 ? seconds : 30.0;
}

double Parse::requestTimeout() {
  std::lock_guard lock(settings().mutex);
  return settings().timeout;
}

void Parse::resetForTesting() {
  {
    Settings& s = settings();
    std::lock_guard lock(s.mutex);
    s.initialized = false;
    s.applicationId.clear();
    s.clientKey.clear();
    s.server.clear();
    s.timeout = 30.0;
  }
  Config::resetCurrentForTesting();
}

void Parse::performInBackground(const std::string& method, const std::string& path, const std::string& query,
                                const std::optional<foundation::Value>& body,
                                BackgroundCompletion completion) {
  // requestTimeout() is evaluated before makeRequest takes the non-recursive mutex, so the lock is
  // never taken twice.
  auto request = makeRequest(method, path, query, body, requestTimeout());
  if (!request) {
    foundation::print("Parse: " + method + " " + path + " before the client was initialised");
    // The not-initialised answer is still delivered asynchronously on a global queue, like a real
    // answer.
    foundation::DispatchQueue::global().async(
        [completion = std::move(completion)]() mutable { completion(notInitialized()); });
    return;
  }
  std::string what = method + " " + path;
  net::HttpClient::shared().send(
      std::move(*request), foundation::DispatchQueue::global(),
      [completion = std::move(completion), what](std::optional<net::Response> response,
                                                 std::optional<foundation::Error> error) mutable {
        completion(resultOf(response, error, what));
      });
}

void Parse::perform(const std::string& method, const std::string& path, const std::string& query,
                    const std::optional<foundation::Value>& body, Completion completion) {
  performInBackground(method, path, query, body, [completion = std::move(completion)](Result r) mutable {
    // The background result is moved into a second hop so the completion runs on main, as perform
    // promises.
    foundation::DispatchQueue::main().async([completion = std::move(completion), r = std::move(r)]() mutable {
      completion(std::move(r.value), std::move(r.error));
    });
  });
}

Parse::Result Parse::performSync(const std::string& method, const std::string& path, const std::string& query,
                                 const std::optional<foundation::Value>& body, double timeout) {
  auto request = makeRequest(method, path, query, body, timeout);
  if (!request) return notInitialized();
  // sendSync blocks the caller; the bound is the timeout put into the request.
  net::HttpClient::Result r = net::HttpClient::shared().sendSync(std::move(*request));
  return resultOf(r.response, r.error, method + " " + path);
}

foundation::Error Parse::connectionError(const foundation::Error& transportError) {
  std::string message = transportError.localizedDescription.empty() ? "the connection failed"
                                                                    : transportError.localizedDescription;
  return parseError(kPFErrorConnectionFailed, message);
}

Parse::Result Parse::decodeAnswer(long statusCode, const std::string& body) {
  bool success = statusCode >= 200 && statusCode < 300;
  foundation::Value::Parsed parsed = foundation::Value::fromJson(body);
  const foundation::Value::Dictionary* dict = parsed.value ? parsed.value->ifDictionary() : nullptr;
  // A dictionary body decides most cases. With 400 {"code":101,"error":"x"} the result is 101;
  // with 403 {"error":"no"} it is 119; with 502 {"error":"x"} it is 100; with 200 {"error":"x"}
  // and no code it is 1.
  if (dict) {
    auto error = dict->find("error");
    if (!success || error != dict->end()) {
      if (error != dict->end()) {
        // A non-string "error" value is reported as "unknown error".
        std::string message = error->second.stringValue().value_or("unknown error");
        auto code = dict->find("code");
        if (code != dict->end() && code->second.exactInt64()) {
          return {std::nullopt, parseError(static_cast<long>(*code->second.exactInt64()), message)};
        }
        if (statusCode == 401 || statusCode == 403)
          return {std::nullopt, parseError(kPFErrorOperationForbidden, message)};
        if (statusCode >= 500) return {std::nullopt, parseError(kPFErrorConnectionFailed, message)};
        return {std::nullopt, parseError(kPFErrorInternalServer, message)};
      }
    } else {
      return {std::move(parsed.value), std::nullopt};
    }
  }
  // Reached for bodies that are not dictionaries and for error statuses whose dictionary has no
  // "error": a 503 HTML page gives 100, a 404 with "{}" gives 1, a 200 with "[1]" gives 107 "not a
  // JSON object" and a 200 with "oops" gives 107 "not valid JSON".
  std::string status = "HTTP " + std::to_string(statusCode);
  if (statusCode >= 500) {
    return {std::nullopt, parseError(kPFErrorConnectionFailed, "the server is unavailable (" + status + ")")};
  }
  if (!success) return {std::nullopt, parseError(kPFErrorInternalServer, "the server answered " + status)};
  if (!parsed.value) return {std::nullopt, parseError(kPFErrorInvalidJSON, "the answer is not valid JSON")};
  return {std::nullopt, parseError(kPFErrorInvalidJSON, "the answer is not a JSON object")};
}

}  // namespace parse
