#include "platform/watchconnectivity/SimulatedWatch.h"

namespace watchconnectivity {

namespace {
std::string json(const Dictionary& d) { return foundation::Value(d).toJson(); }
}  // namespace

void SimulatedWatch::scriptAnswer(Answer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(answer));
}

void SimulatedWatch::setDefaultAnswer(Answer answer) {
  std::lock_guard lock(mutex_);
  defaultAnswer_ = std::move(answer);
}

SimulatedWatch::Answer SimulatedWatch::answerRequest(const Dictionary& message) {
  std::lock_guard lock(mutex_);
  Answer answer = defaultAnswer_;
  if (!script_.empty()) {
    answer = std::move(script_.front());
    script_.pop_front();
  }
  received_.push_back(message);
  std::string line = "phone asked " + json(message) + " -> ";
  switch (answer.kind) {
    case Answer::Kind::reply:
      line += "watch replied " + json(answer.reply);
      break;
    case Answer::Kind::error:
      line += "watch failed: " + answer.error;
      break;
    case Answer::Kind::silence:
      line += "no answer";
      break;
  }
  log_.push_back(std::move(line));
  return answer;
}

void SimulatedWatch::receive(const std::string& kind, const Dictionary& payload) {
  std::lock_guard lock(mutex_);
  received_.push_back(payload);
  log_.push_back("phone sent " + kind + " " + json(payload));
}

void SimulatedWatch::note(const std::string& line) {
  std::lock_guard lock(mutex_);
  log_.push_back(line);
}

std::vector<Dictionary> SimulatedWatch::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::vector<std::string> SimulatedWatch::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void SimulatedWatch::clear() {
  std::lock_guard lock(mutex_);
  script_.clear();
  defaultAnswer_ = Answer::replyWith({});
  received_.clear();
  log_.clear();
}

}  // namespace watchconnectivity
