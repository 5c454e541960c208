/*
 * Puts a scripted server in front of the shared HttpClient's fake transport. install registers one
 * handler for the server's URLs and reaches respond through a weak pointer, while the scripting
 * helpers append method and path entries under the mutex. respond splits each URL into path and
 * query, decodes the parameters, logs the call and takes an answer from the newest matching
 * script. A scripted failure with code 100 becomes a transport error, any other failure a 400 with
 * code and message, success the scripted body as JSON, and an unmatched request a 404.
 */
#include "platform/parse/FakeServer.h"

#include "platform/foundation/Console.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "platform/net/UrlEncoding.h"
#include "platform/parse/Parse.h"

namespace parse {

namespace {

using foundation::Value;

// The URL parameters of a GET, with the JSON ones ("where") decoded and the numbers as numbers.
Value decodeParameters(const std::string& query) {
  Value::Dictionary p;
  for (auto& [name, value] : net::parseQueryString(query)) {
    // "where" is JSON, so it is parsed; when it does not parse, the raw string is kept and the
    // request is still logged.
    if (name == "where") {
      Value::Parsed parsed = Value::fromJson(value);
      p[name] = parsed.value ? *parsed.value : Value(value);
    } else if (name == "limit" || name == "skip") {
      Value v(value);
      // When exactInt64 yields a whole number, limit and skip are stored as integers so tests can
      // compare them with numbers; otherwise the string form stays.
      p[name] = v.exactInt64() ? Value(static_cast<long long>(*v.exactInt64())) : v;
    } else {
      p[name] = value;
    }
  }
  return Value(std::move(p));
}

}  // namespace

std::shared_ptr<FakeServer> FakeServer::install(const std::string& server) {
  std::shared_ptr<FakeServer> fake(new FakeServer());
  // Parse::server() is read once, here, so Parse must be initialised before install for the
  // default prefix to match the requests.
  fake->server_ = server.empty() ? Parse::server() : server;
  auto& client = net::HttpClient::shared();
  fake->transport_ = client.transport();
  // An existing transport is shared; ownsTransport_ records whether this server created one, so
  // uninstall only detaches its own.
  if (!fake->transport_) {
    fake->transport_ = std::make_shared<net::FakeTransport>();
    fake->ownsTransport_ = true;
    client.setTransport(fake->transport_);
  }
  // The transport keeps the handler and this server keeps the transport, so a strong capture would
  // keep both alive forever; a dead server answers "not connected".
  std::weak_ptr<FakeServer> weak = fake;
  fake->transport_->handle(fake->server_ + "/", [weak](const net::Request& request) {
    if (auto self = weak.lock()) return self->respond(request);
    net::FakeTransport::Answer gone;
    gone.error = net::urlError(net::URLErrorNotConnectedToInternet, "the fake server is gone");
    return gone;
  });
  return fake;
}

void FakeServer::uninstall() {
  // transport_ is reset at the end, so the destructor's call after an explicit uninstall returns
  // here.
  if (!transport_) return;
  transport_->remove(server_ + "/");
  // The client's transport is cleared only when this server created it and it is still the one
  // installed.
  if (ownsTransport_ && net::HttpClient::shared().transport() == transport_) {
    net::HttpClient::shared().setTransport(nullptr);
  }
  transport_.reset();
}

FakeServer::~FakeServer() { uninstall(); }

void FakeServer::script(const std::string& method, const std::string& path, std::vector<Answer> answers) {
  std::lock_guard lock(mutex_);
  scripts_.push_back(Script{method, path, std::move(answers), 0});
}

void FakeServer::answerFind(const std::string& className, Value::Array records, double delay) {
  script("GET", "classes/" + className,
         {Answer{Value(Value::Dictionary{{"results", Value(std::move(records))}}), std::nullopt, delay}});
}

void FakeServer::failFind(const std::string& className, foundation::Error error, double delay) {
  script("GET", "classes/" + className, {Answer{Value(), std::move(error), delay}});
}

void FakeServer::answerFunction(const std::string& name, Value result, double delay) {
  script("POST", "functions/" + name,
         {Answer{Value(Value::Dictionary{{"result", std::move(result)}}), std::nullopt, delay}});
}

void FakeServer::failFunction(const std::string& name, foundation::Error error, double delay) {
  script("POST", "functions/" + name, {Answer{Value(), std::move(error), delay}});
}

void FakeServer::answerConfig(Value::Dictionary parameters, double delay) {
  script("GET", "config",
         {Answer{Value(Value::Dictionary{{"params", Value(std::move(parameters))}}), std::nullopt, delay}});
}

std::vector<FakeServer::Call> FakeServer::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void FakeServer::clearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

net::FakeTransport::Answer FakeServer::respond(const net::Request& request) {
  std::string rest = request.url.substr(std::min(request.url.size(), server_.size() + 1));
  std::string path = rest.substr(0, rest.find('?'));
  std::string query = path.size() < rest.size() ? rest.substr(path.size() + 1) : "";
  Call call{request.method, net::percentDecode(path), Value()};
  if (request.method == "GET") {
    call.parameters = decodeParameters(query);
  } else if (!request.body.empty()) {
    Value::Parsed parsed = Value::fromJson(request.body);
    call.parameters = parsed.value ? *parsed.value : Value(request.body);
  }

  std::optional<Answer> answer;
  {
    std::lock_guard lock(mutex_);
    // The call is logged before matching, so unanswered requests also appear in log().
    log_.push_back(call);
    // Scanning from the end lets a later script for the same method and path override earlier
    // ones; empty answer lists are passed over.
    for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
      if (it->method != call.method || it->path != call.path || it->answers.empty()) continue;
      // next is clamped to the last index, so with three answers the calls get answers 0, 1, 2, 2,
      // …, while next stops at 3.
      answer = it->answers[std::min(it->next, it->answers.size() - 1)];
      if (it->next < it->answers.size()) ++it->next;
      break;
    }
  }
  net::FakeTransport::Answer out;
  out.headers = {{"Content-Type", "application/json"}};
  if (!answer) {
    foundation::print("FakeServer: no answer scripted for " + call.method + " " + call.path);
    out.status = 404;
    out.body = Value(Value::Dictionary{{"code", 1},
                                       {"error", "no fake answer for " + call.method + " " + call.path}})
                   .toJson();
    return out;
  }
  out.delay = answer->delay;
  // Code 100 becomes a transport failure: no status or body, only the not-connected error with the
  // scripted message.
  if (answer->error && answer->error->code == 100) {
    out.error = net::urlError(net::URLErrorNotConnectedToInternet, answer->error->localizedDescription);
  } else if (answer->error) {
    out.status = 400;
    out.body = Value(Value::Dictionary{{"code", answer->error->code},
                                       {"error", answer->error->localizedDescription}})
                   .toJson();
  } else {
    out.body = answer->body.toJson();
  }
  return out;
}

}  // namespace parse
