#include "host/DriverWatch.h"

#include "platform/foundation/Value.h"
#include "platform/watchconnectivity/Session.h"
#include "watch/WatchMessage.h"

namespace tesvane::host {

namespace {

constexpr const char* kUsage =
    "usage: watch send|post <json> | watch reply <json>|silence|error <text> | watch reachable on|off | "
    "watch log";

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A JSON object, or none with `error` set.
std::optional<foundation::Value::Dictionary> readObject(const std::string& text, std::string& error) {
  auto parsed = foundation::Value::fromJson(text);
  if (!parsed.value || !parsed.value->isDictionary()) {
    error = "watch: a message is a JSON object, like {\"request\": 2, \"data\": 5}, not " + text;
    return std::nullopt;
  }
  return parsed.value->dictionary();
}

}  // namespace

std::string watchRequestCodes() {
  std::string codes = "\"request\" is one of";
  for (std::int64_t raw = 1;; ++raw) {
    auto request = requestTypeFromRawValue(raw);
    if (!request) break;
    codes += (raw == 1 ? " " : ", ") + std::to_string(raw) + " " + requestTypeName(*request);
  }
  return codes;
}

bool watchCommand(const std::string& text, const std::function<void(const std::string&)>& out,
                  std::string& error) {
  const std::string line = trim(text);
  const auto blank = line.find_first_of(" \t");
  const std::string verb = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : trim(line.substr(blank));
  auto session = watchconnectivity::Session::defaultSession();
  auto& watch = session->watch();

  if (verb == "send" || verb == "post") {
    auto message = readObject(rest, error);
    if (!message) return false;
    // Sent all the same, as a watch would: the phone drops what it cannot read. The user learns why.
    std::string why;
    if (!WatchMessage::read(*message, &why)) {
      out("watch: the phone will not read this message (" + why + "); " + watchRequestCodes());
    }
    std::function<void(foundation::Value::Dictionary)> onReply;
    if (verb == "send") onReply = [](foundation::Value::Dictionary) {};
    if (!session->watchSend(*message, onReply)) {
      error = "watch: the phone cannot be reached (session not active or watch out of reach)";
      return false;
    }
    out("watch sent " + foundation::Value(*message).toJson());
    return true;
  }
  if (verb == "reply") {
    using Answer = watchconnectivity::SimulatedWatch::Answer;
    if (rest == "silence") {
      watch.scriptAnswer(Answer::silence());
    } else if (rest.rfind("error", 0) == 0) {
      watch.scriptAnswer(Answer::failWith(trim(rest.substr(5))));
    } else {
      auto reply = readObject(rest, error);
      if (!reply) return false;
      watch.scriptAnswer(Answer::replyWith(*reply));
    }
    out("watch: the next request from the phone gets " + rest);
    return true;
  }
  if (verb == "reachable") {
    if (rest != "on" && rest != "off") {
      error = kUsage;
      return false;
    }
    session->setReachable(rest == "on");
    out("watch reachable " + rest);
    return true;
  }
  if (verb == "log" && rest.empty()) {
    const auto lines = watch.log();
    out("== watch (" + std::to_string(lines.size()) + ")");
    for (const auto& l : lines) out(l);
    return true;
  }
  error = kUsage;
  return false;
}

}  // namespace tesvane::host
