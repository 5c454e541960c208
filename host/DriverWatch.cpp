/*
 * Drives the simulated watch from text commands. watchCommand splits off the verb and parses any
 * JSON object with readObject. It then sends through the default session, scripts the watch's next
 * answer, switches reachability or prints the watch's log. The request names give the protocol's
 * numbering, request n being the name at index n − 1. watchRequestCodes turns them into help text,
 * and answerAsANewWatchApp uses the same numbering to find which requests get an empty list.
 */
#include "host/DriverWatch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/watchconnectivity/Session.h"

namespace tesvane::host {

namespace {

constexpr const char* kUsage =
    "usage: watch send|post <json> | watch reply <json>|silence|error <text> | watch reachable on|off | "
    "watch log";

// Strips spaces, tabs and carriage returns from both ends; an all-blank string gives an empty one.
std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// A JSON object, or none with `error` set.
std::optional<foundation::Value::Dictionary> readObject(const std::string& text, std::string& error) {
  // Anything that is not a JSON object, an array or a number included, or text that does not
  // parse, is refused with the text quoted in the error.
  auto parsed = foundation::Value::fromJson(text);
  if (!parsed.value || !parsed.value->isDictionary()) {
    error = "watch: a message is a JSON object, like {\"request\": 2, \"data\": 5}, not " + text;
    return std::nullopt;
  }
  return parsed.value->dictionary();
}

}  // namespace

const std::vector<std::string>& watchRequestNames() {
  // The watch link's protocol, written out for the user (the driver links no app room); the host's tests
  // hold it to the app's own list.
  static const std::vector<std::string> kNames = {
      "getVisibleWallpaper", "scrollTo",          "getCurrentWallpapers", "getFavorites",   "getPopular",
      "changeCategory",      "scrollToWallpaper", "addFavorite",          "shareWallpaper", "saveWallpaper",
      "updateFavorite",      "autohideCounter",   "unlockSecretWallpaper"};
  return kNames;
}

// With the list as it stands this reads "\"request\" is one of 1 getVisibleWallpaper, 2 scrollTo,
// ..." up to "13 unlockSecretWallpaper".
std::string watchRequestCodes() {
  std::string codes = "\"request\" is one of";
  const auto& names = watchRequestNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    codes += (i ? ", " : " ") + std::to_string(i + 1) + " " + names[i];
  }
  return codes;
}

void answerAsANewWatchApp(watchconnectivity::SimulatedWatch& watch) {
  using Answer = watchconnectivity::SimulatedWatch::Answer;
  const auto& names = watchRequestNames();
  // A name's 1-based position in the list; a name not in it would get size + 1, a number no valid
  // request carries.
  auto number = [&names](const std::string& name) {
    return static_cast<std::int64_t>(std::find(names.begin(), names.end(), name) - names.begin()) + 1;
  };
  // With the list as written these are 3 and 4.
  const std::int64_t currentList = number("getCurrentWallpapers");
  const std::int64_t favorites = number("getFavorites");
  watch.setDefaultAnswer([currentList, favorites](const watchconnectivity::Dictionary& request) {
    const auto found = request.find("request");
    // A missing or non-integer "request" leaves no code, which matches neither number and gets the
    // empty dictionary.
    const auto code = found != request.end() ? found->second.exactInt64() : std::nullopt;
    const foundation::Value none{foundation::Value::Array{}};
    if (code == currentList) return Answer::replyWith({{"data", none}});
    if (code == favorites) return Answer::replyWith({{"favorites", none}});
    return Answer::replyWith({});
  });
}

bool watchCommand(const std::string& text, const std::function<void(const std::string&)>& out,
                  std::string& error) {
  const std::string line = trim(text);
  // The verb ends at the first space or tab; "reachable on" gives verb "reachable" and rest "on",
  // and a lone verb gives an empty rest.
  const auto blank = line.find_first_of(" \t");
  const std::string verb = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : trim(line.substr(blank));
  auto session = watchconnectivity::Session::defaultSession();
  auto& watch = session->watch();

  if (verb == "send" || verb == "post") {
    auto message = readObject(rest, error);
    if (!message) return false;
    // Sent all the same, as a watch would: the phone drops a request it does not know. The user learns why.
    const auto request = message->find("request");
    const auto code = request != message->end() ? request->second.exactInt64() : std::nullopt;
    // Valid codes run from 1 to the number of names, 13 here.
    if (!code || *code < 1 || *code > static_cast<std::int64_t>(watchRequestNames().size())) {
      out("watch: the phone will not read this message (no request number); " + watchRequestCodes());
    }
    // Left empty for "post", so the message goes out expecting no reply; "send" passes a handler
    // that ignores what comes back.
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
      // A rest starting with "error" makes the next answer a failure with what follows the word,
      // trimmed: "error timed out" fails with "timed out".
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
  // "log" takes no argument; "log all" falls through to the usage error.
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
