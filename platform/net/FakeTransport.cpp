#include "platform/net/FakeTransport.h"

#include <algorithm>

#include "platform/net/NetError.h"

namespace net {

FakeTransport::Answer FakeTransport::Answer::reply(std::string body, long status, double delay) {
  Answer a;
  a.status = status;
  a.body = std::move(body);
  a.delay = delay;
  return a;
}

FakeTransport::Answer FakeTransport::Answer::failure(foundation::Error error, double delay) {
  Answer a;
  a.error = std::move(error);
  a.delay = delay;
  return a;
}

void FakeTransport::script(const std::string& pattern, std::vector<Answer> answers) {
  std::lock_guard lock(mutex_);
  rules_.push_back(Rule{pattern, std::move(answers), 0, nullptr});
}

void FakeTransport::answer(const std::string& pattern, Answer answer) {
  script(pattern, {std::move(answer)});
}

void FakeTransport::handle(const std::string& pattern, Handler handler) {
  std::lock_guard lock(mutex_);
  rules_.push_back(Rule{pattern, {}, 0, std::move(handler)});
}

void FakeTransport::failNext(const std::string& pattern, std::optional<foundation::Error> error) {
  std::lock_guard lock(mutex_);
  failNext_.emplace_back(pattern, error ? *error
                                        : urlError(URLErrorNotConnectedToInternet,
                                                   "The Internet connection appears to be offline."));
}

void FakeTransport::remove(const std::string& pattern) {
  std::lock_guard lock(mutex_);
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

std::optional<FakeTransport::Answer> FakeTransport::answerFor(const Request& request) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    log_.push_back(request);
    auto fail = std::find_if(failNext_.begin(), failNext_.end(),
                             [&](const auto& f) { return request.url.find(f.first) != std::string::npos; });
    if (fail != failNext_.end()) {
      Answer a;
      a.error = fail->second;
      failNext_.erase(fail);
      return a;
    }
    auto rule = std::find_if(rules_.rbegin(), rules_.rend(),
                             [&](const Rule& r) { return request.url.find(r.pattern) != std::string::npos; });
    if (rule == rules_.rend()) {
      if (passThrough_) return std::nullopt;
      Answer a;
      a.error = urlError(URLErrorNotConnectedToInternet, "no fake answer for " + request.url);
      return a;
    }
    if (!rule->handler) {
      if (rule->answers.empty()) return Answer{};
      Answer a = rule->answers[std::min(rule->next, rule->answers.size() - 1)];
      if (rule->next < rule->answers.size()) ++rule->next;
      return a;
    }
    handler = rule->handler;
  }
  // Outside the lock: a handler may use this transport (e.g. to read the log).
  return handler(request);
}

}  // namespace net
