/*
 * Scripts HTTP answers for tests, chosen by URL substring. answerFor is what the client asks
 * first. It logs every request, then lets the earliest matching failNext entry win once. Otherwise
 * it takes the newest matching rule: either a script of answers stepping forward and repeating its
 * last, or a handler called outside the lock. The chosen answer is then reshaped by applyRange. A
 * HeldTransfer wraps the client's Sink callbacks so a test can drive the head, body pieces and end
 * by hand, and every step is gated by the sink's open().
 */
#include "platform/net/FakeTransport.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/net/NetError.h"

namespace net {

FakeTransport::Answer FakeTransport::Answer::reply(std::string body, long status, double delay) {
  Answer a;
  a.status = status;
  a.body = std::move(body);
  a.delay = delay;
  return a;
}

// Status stays at its default, but applyRange and the client check `error` first, so the status is
// never used.
FakeTransport::Answer FakeTransport::Answer::failure(foundation::Error error, double delay) {
  Answer a;
  a.error = std::move(error);
  a.delay = delay;
  return a;
}

void FakeTransport::script(const std::string& pattern, std::vector<Answer> answers) {
  std::lock_guard lock(mutex_);
  // Appended, not replaced: since answerFor searches from the back, a second script for the same
  // pattern shadows the first until remove().
  rules_.push_back(Rule{pattern, std::move(answers), 0, nullptr});
}

void FakeTransport::answer(const std::string& pattern, Answer answer) {
  // A one-answer script, so the same answer repeats for every matching request.
  script(pattern, {std::move(answer)});
}

void FakeTransport::handle(const std::string& pattern, Handler handler) {
  std::lock_guard lock(mutex_);
  rules_.push_back(Rule{pattern, {}, 0, std::move(handler)});
}

void FakeTransport::failNext(const std::string& pattern, std::optional<foundation::Error> error) {
  std::lock_guard lock(mutex_);
  // Each entry is used up by one request; several entries for one pattern are used in the order
  // they were added.
  failNext_.emplace_back(pattern, error ? *error
                                        : urlError(URLErrorNotConnectedToInternet,
                                                   "The Internet connection appears to be offline."));
}

void FakeTransport::remove(const std::string& pattern) {
  std::lock_guard lock(mutex_);
  // Matches patterns by equality here, not containment, and drops both the rules and the pending
  // failures for that pattern.
  std::erase_if(rules_, [&](const Rule& r) { return r.pattern == pattern; });
  std::erase_if(failNext_, [&](const auto& f) { return f.first == pattern; });
}

void FakeTransport::removeAll() {
  std::lock_guard lock(mutex_);
  rules_.clear();
  failNext_.clear();
}

void FakeTransport::setPassThroughUnmatched(bool passThrough) {
  std::lock_guard lock(mutex_);
  passThrough_ = passThrough;
}

bool FakeTransport::passThroughUnmatched() const {
  std::lock_guard lock(mutex_);
  return passThrough_;
}

std::vector<Request> FakeTransport::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void FakeTransport::clearLog() {
  std::lock_guard lock(mutex_);
  log_.clear();
}

FakeTransport::HeldTransfer::HeldTransfer(Request request, Sink sink)
    : request_(std::move(request)), sink_(std::move(sink)) {}

// A sink without an open callback counts as closed, so nothing is ever delivered through it.
bool FakeTransport::HeldTransfer::isOpen() const { return sink_.open && sink_.open(); }

void FakeTransport::HeldTransfer::respond(long status,
                                          std::vector<std::pair<std::string, std::string>> headers) {
  // At most one head per transfer; later calls, or calls after the transfer closed, do nothing.
  if (headSent_ || !isOpen()) return;
  headSent_ = true;
  Response r;
  r.statusCode = status;
  r.url = request_.url;
  r.headers = std::move(headers);
  // A receiver that refuses the head ends the transfer as cancelled.
  if (!sink_.head(r)) sink_.end(urlError(URLErrorCancelled, "cancelled"));
}

void FakeTransport::HeldTransfer::send(const std::string& bytes) {
  // Bytes sent before any head first get a bare 200 with no headers.
  if (!headSent_) respond(200);
  if (!isOpen()) return;
  if (!sink_.data(bytes.data(), bytes.size())) {
    // A receiver that refuses a piece ends the transfer with a cannot-write error.
    sink_.end(urlError(URLErrorCannotWriteToFile, "the receiver stopped the transfer"));
  }
}

void FakeTransport::HeldTransfer::finish() {
  // The head is sent here too, so a transfer finished with no body still reports an answer.
  if (!headSent_) respond(200);
  if (isOpen()) sink_.end(std::nullopt);
}

void FakeTransport::HeldTransfer::fail(foundation::Error error) {
  // Fails without sending a head, so the receiver sees only the error.
  if (isOpen()) sink_.end(std::move(error));
}

std::vector<std::shared_ptr<FakeTransport::HeldTransfer>> FakeTransport::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

std::vector<std::shared_ptr<FakeTransport::HeldTransfer>> FakeTransport::openHeld(
    const std::string& pattern) const {
  std::vector<std::shared_ptr<HeldTransfer>> open;
  // held() copies the list under the lock, so isOpen runs without this transport's mutex held. The
  // default empty pattern matches every URL.
  for (auto& t : held()) {
    if (t->isOpen() && t->request().url.find(pattern) != std::string::npos) open.push_back(t);
  }
  return open;
}

void FakeTransport::addHeld(std::shared_ptr<HeldTransfer> transfer) {
  std::lock_guard lock(mutex_);
  held_.push_back(std::move(transfer));
}

namespace {
std::optional<std::string> headerOf(const std::vector<std::pair<std::string, std::string>>& headers,
                                    const std::string& name) {
  for (const auto& [n, v] : headers) {
    // Header names compare case-insensitively and must have the same length; the first matching
    // header wins.
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return v;
    }
  }
  return std::nullopt;
}

// "bytes=N-" or "bytes=N-M"; none for anything else (multiple ranges, suffix ranges).
std::optional<std::pair<std::size_t, std::optional<std::size_t>>> parseRange(const std::string& text) {
  if (!text.starts_with("bytes=")) return std::nullopt;
  std::string_view spec(text);
  spec.remove_prefix(6);
  auto dash = spec.find('-');
  if (dash == std::string_view::npos || dash == 0 || spec.find(',') != std::string_view::npos)
    return std::nullopt;
  std::size_t first = 0;
  auto [p, ec] = std::from_chars(spec.data(), spec.data() + dash, first);
  // The number must run right up to the dash, so "bytes=1x-" is refused.
  if (ec != std::errc() || p != spec.data() + dash) return std::nullopt;
  std::string_view rest = spec.substr(dash + 1);
  if (rest.empty()) return std::make_pair(first, std::optional<std::size_t>());
  std::size_t last = 0;
  auto [q, ec2] = std::from_chars(rest.data(), rest.data() + rest.size(), last);
  if (ec2 != std::errc() || q != rest.data() + rest.size() || last < first) return std::nullopt;
  return std::make_pair(first, std::optional<std::size_t>(last));
}
}  // namespace

FakeTransport::Answer FakeTransport::applyRange(Answer answer, const Request& request) {
  // Only a 200 answer from a range-serving rule without an error is shaped; anything else passes
  // unchanged.
  if (!answer.acceptsRanges || answer.error || answer.status != 200) return answer;
  // The header is announced even when the request asked for no range.
  if (!headerOf(answer.headers, "Accept-Ranges")) answer.headers.emplace_back("Accept-Ranges", "bytes");
  auto range = parseRange(request.header("Range"));
  if (!range) return answer;
  std::string ifRange = request.header("If-Range");
  // A missing ETag or Last-Modified gives none, which never equals the text, so an If-Range naming
  // neither gets the whole body.
  if (!ifRange.empty() && headerOf(answer.headers, "ETag") != ifRange &&
      headerOf(answer.headers, "Last-Modified") != ifRange) {
    return answer;  // the file changed: the whole of it
  }
  const std::size_t size = answer.body.size();
  if (range->first >= size) {
    answer.status = 416;
    answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
    answer.body.clear();
    return answer;
  }
  // For example, a 10-byte body asked for "bytes=4-" or "bytes=4-100" gets last 9, status 206,
  // "bytes 4-9/10" and 6 bytes.
  std::size_t last = std::min(range->second.value_or(size - 1), size - 1);
  answer.status = 206;
  answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                   std::to_string(last) + "/" + std::to_string(size));
  answer.body = answer.body.substr(range->first, last - range->first + 1);
  return answer;
}

std::optional<FakeTransport::Answer> FakeTransport::answerFor(const Request& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(request);
    // Pending failures are checked before any rule, and the earliest matching one is used.
    auto fail = std::find_if(failNext_.begin(), failNext_.end(),
                             [&](const auto& f) { return request.url.find(f.first) != std::string::npos; });
    if (fail != failNext_.end()) {
      Answer a;
      a.error = fail->second;
      failNext_.erase(fail);
      return a;
    }
    // Searched from the back, so the most recently added matching rule wins.
    auto rule = std::find_if(rules_.rbegin(), rules_.rend(),
                             [&](const Rule& r) { return request.url.find(r.pattern) != std::string::npos; });
    if (rule == rules_.rend()) {
      // None tells the client to use the real network.
      if (passThrough_) return std::nullopt;
      Answer a;
      a.error = urlError(URLErrorNotConnectedToInternet, "no fake answer for " + request.url);
      return a;
    }
    if (!rule->handler) {
      // A rule with an empty script gives a default Answer: 200 with an empty body, not
      // range-shaped.
      if (rule->answers.empty()) return Answer{};
      // With three answers, requests get answers 0, 1, 2, 2, 2 and so on; next stops growing at
      // the size.
      Answer a = rule->answers[std::min(rule->next, rule->answers.size() - 1)];
      if (rule->next < rule->answers.size()) ++rule->next;
      return applyRange(std::move(a), request);
    }
    // Copied so the handler can run after the lock is released.
    handler = rule->handler;
  }
  // Outside the lock: a handler may use this transport (e.g. to read the log).
  return applyRange(handler(request), request);
}

}  // namespace net
