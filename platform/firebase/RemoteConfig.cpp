/*
 * Keeps remote configuration as two string maps: the fetched map from the last successful fetch
 * and the active map that readers see, which only activate copies over. A fetch loads any
 * persisted state first, answers from cache while the last success is younger than the expiration,
 * and otherwise takes its document from a queued failure, a served test document, an HTTP(S)
 * address or a file path. Every outcome goes through finishFetch, which parses the document,
 * updates the state and saves it to a JSON file in the container. One mutex guards the state, and
 * completions run outside it.
 */
#include "platform/firebase/RemoteConfig.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

namespace firebase {

namespace {

// Every error built in this file uses this domain and code, so those errors differ only in their
// description.
const char* kErrorDomain = "com.google.remoteconfig.ErrorDomain";
constexpr long kErrorInternal = 8003;

std::string persistedPath() {
  // The directory is created on each call so a write succeeds in a fresh container; a creation
  // failure is ignored through ec.
  auto dir = std::filesystem::path(foundation::DeviceHome::containerPath()) / "Library" / "Firebase";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / "RemoteConfig.json").string();
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives no value, while an empty file gives an empty string.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text form of one document value; null has none.
std::optional<std::string> textOf(const foundation::Value& v) {
  // For example, true becomes "true", 3 becomes "3", null removes the key, and any other kind is
  // kept as its JSON text.
  switch (v.kind()) {
    case foundation::Value::Kind::String:
      return v.string();
    case foundation::Value::Kind::Bool:
      return std::string(*v.ifBool() ? "true" : "false");
    case foundation::Value::Kind::Integer:
    case foundation::Value::Kind::Double:
      return v.stringValue();
    case foundation::Value::Kind::Null:
      return std::nullopt;
    default:
      return v.toJson();
  }
}

// The values of a document, or none when it is not a JSON object (of values or of "entries").
std::optional<std::map<std::string, std::string>> parseDocument(const std::string& body) {
  auto parsed = foundation::Value::fromJson(body);
  if (!parsed || !parsed.value->isDictionary()) return std::nullopt;
  const foundation::Value* root = &*parsed.value;
  // An "entries" object, when present, replaces the root: {"entries":{"a":1},"b":2} yields only a
  // = "1".
  if (const auto* entries = root->find("entries"); entries && entries->isDictionary()) root = entries;
  std::map<std::string, std::string> values;
  for (const auto& [key, value] : root->dictionary()) {
    if (auto text = textOf(value)) values[key] = *text;
  }
  return values;
}

// Decimal number grammar: [+-] digits [. digits] [e [+-] digits], with digits on at least one side of the
// point.
bool isDecimalNumber(const std::string& text, bool* whole) {
  // Tracing "-1.5e3": sign, one integer digit, point, one fraction digit, then exponent digits,
  // ending with i == n.
  std::size_t i = 0, n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++intDigits;
  bool point = i < n && text[i] == '.';
  if (point) {
    ++i;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++fracDigits;
  }
  // Rejects "", "+" and "." but accepts "5." and ".5".
  if (intDigits + fracDigits == 0) return false;
  bool exponent = i < n && (text[i] == 'e' || text[i] == 'E');
  if (exponent) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++expDigits;
    // An exponent marker without digits, as in "1e", is rejected.
    if (expDigits == 0) return false;
  }
  *whole = !point && !exponent;
  // Trailing characters fail, so "12px" is not a number; whole is true only for plain integers
  // such as "-42".
  return i == n;
}

std::optional<foundation::Value> numberOf(const std::string& text) {
  bool whole = false;
  if (!isDecimalNumber(text, &whole)) return std::nullopt;
  if (whole) {
    // strtoll reports overflow only through ERANGE, so errno must be cleared first;
    // "99999999999999999999" overflows and falls through to strtod as the double 1e20.
    errno = 0;
    long long ll = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == 0) return foundation::Value(static_cast<std::int64_t>(ll));
  }
  double d = std::strtod(text.c_str(), nullptr);
  // A value such as "1e999" overflows to infinity in strtod and gives no number.
  if (!std::isfinite(d)) return std::nullopt;
  return foundation::Value(d);
}

foundation::Value toValue(const std::map<std::string, std::string>& m) {
  foundation::Value::Dictionary d;
  for (const auto& [k, v] : m) d[k] = v;
  return d;
}

std::map<std::string, std::string> fromValue(const foundation::Value* v) {
  std::map<std::string, std::string> m;
  if (!v) return m;
  for (const auto& [k, e] : v->dictionary()) {
    // Non-string entries are ignored, so a stored file that holds numbers loses those keys.
    if (e.isString()) m[k] = e.string();
  }
  return m;
}

}  // namespace

RemoteConfig::RemoteConfig() = default;

RemoteConfig& RemoteConfig::remoteConfig() {
  static RemoteConfig instance;
  return instance;
}

void RemoteConfig::loadPersisted() {
  // Loading happens at most once until reloadForTesting clears loaded_; every caller holds mutex_.
  if (loaded_) return;
  loaded_ = true;
  auto text = readFile(persistedPath());
  if (!text) return;
  auto parsed = foundation::Value::fromJson(*text);
  // An unparsable file leaves the in-memory state at its defaults.
  if (!parsed || !parsed.value->isDictionary()) {
    foundation::print("remote config: stored values unreadable; starting empty");
    return;
  }
  const foundation::Value& v = *parsed.value;
  active_ = fromValue(v.find("active"));
  fetched_ = fromValue(v.find("fetched"));
  hasFetched_ = v.get("hasFetched").boolValue();
  fetchedIsNew_ = v.get("fetchedIsNew").boolValue();
  everSucceeded_ = v.get("everSucceeded").boolValue();
  lastSuccessfulFetch_ = v.get("lastSuccessfulFetch").doubleValue();
}

// Called with mutex_ held, after every change to fetched or active values.
void RemoteConfig::persist() {
  foundation::Value::Dictionary d;
  d["active"] = toValue(active_);
  d["fetched"] = toValue(fetched_);
  d["hasFetched"] = hasFetched_;
  d["fetchedIsNew"] = fetchedIsNew_;
  d["everSucceeded"] = everSucceeded_;
  d["lastSuccessfulFetch"] = lastSuccessfulFetch_;
  std::string path = persistedPath();
  // A failed write is only printed; the in-memory state keeps the new values.
  if (auto error =
          foundation::FileManager::defaultManager().writeAtomically(foundation::Value(d).toJson(), path)) {
    foundation::print("remote config: could not store the fetched values: " + error->localizedDescription);
  }
}

void RemoteConfig::setMinimumFetchInterval(double seconds) {
  std::lock_guard lock(mutex_);
  // A negative interval is clamped to 0, and with 0 no cached answer is possible because age < 0
  // is never true.
  minimumFetchInterval_ = seconds < 0 ? 0 : seconds;
}

double RemoteConfig::minimumFetchInterval() const {
  std::lock_guard lock(mutex_);
  return minimumFetchInterval_;
}

void RemoteConfig::fetchWithCompletionHandler(FetchCompletion completion) {
  fetchWithExpirationDuration(minimumFetchInterval(), std::move(completion));
}

void RemoteConfig::fetchWithExpirationDuration(double expirationSeconds, FetchCompletion completion) {
  std::optional<std::string> body;
  std::optional<foundation::Error> error;
  bool throttled = false;
  double delay = 0;
  std::string address;
  {
    std::lock_guard lock(mutex_);
    loadPersisted();
    double now = foundation::Date::now().timeIntervalSince1970();
    // For example, with an interval of 43200 and a last success 100 s ago, the fetch is answered
    // from cache and not counted; a negative age, from a clock set back, forces a real fetch.
    double age = now - lastSuccessfulFetch_;
    if (everSucceeded_ && age >= 0 && age < expirationSeconds) {
      // Still fresh: the cached document answers without a request.
      lastStatus_ = RemoteConfigFetchStatus::Success;
      // Even the cached answer is posted to the main run loop, so the completion is never called
      // before this method returns.
      foundation::RunLoop::main().post([completion = std::move(completion)] {
        if (completion) completion(RemoteConfigFetchStatus::Success, std::nullopt);
      });
      return;
    }
    // Counts every non-cached attempt, including those that use a queued failure.
    ++fetchCount_;
    // A queued delay applies to this one fetch only.
    delay = delayNext_;
    delayNext_ = 0;
    // Order of sources: a queued failure, then a served document, then the configured address.
    if (failNext_) {
      error = std::move(failNext_);
      throttled = throttleNext_;
      failNext_.reset();
      throttleNext_ = false;
    } else if (served_) {
      body = served_;
    } else {
      // An address that was never set, or was set to empty text, both end in the "no address"
      // error below.
      address = addressSet_ ? address_ : std::string();
    }
  }
  if (!error && !body) {
    if (address.empty()) {
      error = foundation::Error{kErrorDomain, kErrorInternal, "no remote configuration address is set"};
    } else if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) {
      // The HTTP path calls finishFetch itself, so this method returns here.
      fetchOverHttp(address, delay, std::move(completion));
      return;
    } else {
      std::string path = address.rfind("file://", 0) == 0 ? address.substr(7) : address;
      body = readFile(path);
      if (!body) error = foundation::Error{kErrorDomain, kErrorInternal, "cannot read " + path};
    }
  }
  auto finish = [this, body = std::move(body), error = std::move(error), throttled,
                 completion = std::move(completion)]() mutable {
    finishFetch(std::move(body), std::move(error), throttled, std::move(completion));
  };
  // finishFetch runs on the main run loop, after the queued delay when one is set.
  if (delay > 0) {
    foundation::RunLoop::main().postAfter(delay, std::move(finish));
  } else {
    foundation::RunLoop::main().post(std::move(finish));
  }
}

void RemoteConfig::fetchOverHttp(const std::string& url, double delay, FetchCompletion completion) {
  auto start = [this, url, completion = std::move(completion)]() mutable {
    net::Request request;
    request.url = url;
    // Requests give up after 10 seconds.
    request.timeout = 10.0;
    net::HttpClient::shared().send(
        request, foundation::DispatchQueue::main(),
        [this, completion = std::move(completion)](std::optional<net::Response> response,
                                                   std::optional<foundation::Error> error) mutable {
          // A non-success status becomes an error, for example "remote configuration answered
          // 404".
          if (!error && response && !response->isSuccess()) {
            error =
                foundation::Error{kErrorDomain, kErrorInternal,
                                  "remote configuration answered " + std::to_string(response->statusCode)};
          }
          std::optional<std::string> body;
          if (!error && response) body = response->body;
          // HTTP failures are never reported as Throttled.
          finishFetch(std::move(body), std::move(error), false, std::move(completion));
        });
  };
  if (delay > 0) {
    foundation::RunLoop::main().postAfter(delay, std::move(start));
  } else {
    // With no delay the request starts at once on the calling thread instead of being posted.
    start();
  }
}

void RemoteConfig::finishFetch(std::optional<std::string> body, std::optional<foundation::Error> error,
                               bool throttled, FetchCompletion completion) {
  RemoteConfigFetchStatus status = RemoteConfigFetchStatus::Success;
  if (!error && body) {
    auto values = parseDocument(*body);
    // A malformed document leaves the fetched values and the freshness time unchanged.
    if (!values) {
      foundation::print(
          "remote config: the fetched document is not a JSON object; keeping the previous values");
      error = foundation::Error{kErrorDomain, kErrorInternal, "malformed remote configuration document"};
    } else {
      // The lock covers only the state update, so the completion below runs unlocked.
      std::lock_guard lock(mutex_);
      fetched_ = std::move(*values);
      hasFetched_ = true;
      // fetchedIsNew_ marks the values for the next activate call.
      fetchedIsNew_ = true;
      everSucceeded_ = true;
      lastSuccessfulFetch_ = foundation::Date::now().timeIntervalSince1970();
      lastStatus_ = RemoteConfigFetchStatus::Success;
      persist();
    }
  } else if (!error) {
    // Having neither a body nor an error is treated as a failure.
    error = foundation::Error{kErrorDomain, kErrorInternal, "empty answer"};
  }
  if (error) {
    // Throttled comes only from failNextFetch; every other error is Failure.
    status = throttled ? RemoteConfigFetchStatus::Throttled : RemoteConfigFetchStatus::Failure;
    std::lock_guard lock(mutex_);
    lastStatus_ = status;
  }
  if (completion) completion(status, error);
}

void RemoteConfig::activateWithCompletion(ActivateCompletion completion) {
  bool changed = false;
  {
    std::lock_guard lock(mutex_);
    loadPersisted();
    // Without a new fetch, activate reports no change and writes nothing.
    if (fetchedIsNew_) {
      // Activating values equal to the active ones reports false but still clears fetchedIsNew_.
      changed = active_ != fetched_;
      active_ = fetched_;
      fetchedIsNew_ = false;
      persist();
    }
  }
  // The completion is always posted with no error.
  foundation::RunLoop::main().post([completion = std::move(completion), changed] {
    if (completion) completion(changed, std::nullopt);
  });
}

RemoteConfigValue RemoteConfig::configValueForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  // The first read may load the persisted values from disk.
  const_cast<RemoteConfig*>(this)->loadPersisted();
  RemoteConfigValue value;
  auto it = active_.find(key);
  // A missing key returns a default-constructed value.
  if (it == active_.end()) return value;
  value.stringValue = it->second;
  // "3" gives the integer 3, "2.5" gives a double, and "abc" gives no number.
  value.numberValue = numberOf(it->second);
  return value;
}

std::vector<std::string> RemoteConfig::allKeys() const {
  std::lock_guard lock(mutex_);
  const_cast<RemoteConfig*>(this)->loadPersisted();
  std::vector<std::string> keys;
  // std::map iteration gives the keys in sorted order.
  for (const auto& [k, v] : active_) keys.push_back(k);
  return keys;
}

RemoteConfigFetchStatus RemoteConfig::lastFetchStatus() const {
  std::lock_guard lock(mutex_);
  return lastStatus_;
}

void RemoteConfig::setDocumentAddress(std::string address) {
  std::lock_guard lock(mutex_);
  address_ = std::move(address);
  // addressSet_ becomes true even for an empty address.
  addressSet_ = true;
}

std::string RemoteConfig::documentAddress() const {
  std::lock_guard lock(mutex_);
  return address_;
}

void RemoteConfig::setServedDocument(std::optional<std::string> json) {
  std::lock_guard lock(mutex_);
  served_ = std::move(json);
}

void RemoteConfig::failNextFetch(foundation::Error error, bool throttled) {
  std::lock_guard lock(mutex_);
  failNext_ = std::move(error);
  throttleNext_ = throttled;
}

void RemoteConfig::delayNextFetch(double seconds) {
  std::lock_guard lock(mutex_);
  delayNext_ = seconds;
}

int RemoteConfig::fetchCount() const {
  std::lock_guard lock(mutex_);
  return fetchCount_;
}

void RemoteConfig::resetForTesting() {
  std::lock_guard lock(mutex_);
  active_.clear();
  fetched_.clear();
  hasFetched_ = fetchedIsNew_ = everSucceeded_ = false;
  lastSuccessfulFetch_ = 0;
  // 43200 seconds is twelve hours.
  minimumFetchInterval_ = 43200;
  lastStatus_ = RemoteConfigFetchStatus::NoFetchYet;
  address_.clear();
  addressSet_ = false;
  served_.reset();
  failNext_.reset();
  throttleNext_ = false;
  delayNext_ = 0;
  fetchCount_ = 0;
  std::error_code ec;
  std::filesystem::remove(persistedPath(), ec);
  // Set after the file is removed so the next access keeps the empty state instead of reading from
  // disk.
  loaded_ = true;
}

void RemoteConfig::reloadForTesting() {
  std::lock_guard lock(mutex_);
  active_.clear();
  fetched_.clear();
  hasFetched_ = fetchedIsNew_ = everSucceeded_ = false;
  lastSuccessfulFetch_ = 0;
  lastStatus_ = RemoteConfigFetchStatus::NoFetchYet;
  // Clears memory but keeps the file, address, served document and queued hooks; the next access
  // rereads the persisted file, as a new process would.
  loaded_ = false;
}

}  // namespace firebase
