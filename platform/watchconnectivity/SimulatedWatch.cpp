/*
 * Records what the phone sends to the simulated watch and answers its requests. Each request first
 * takes the next scripted answer; when the script is empty it takes the default answerer's result,
 * and with no answerer an empty-dictionary reply. Payloads go to received_ and readable lines go
 * to log_. Each list is capped at kKept entries, dropping the oldest. All state is behind one
 * mutex, so the session's queue and a test thread may use it at once.
 */
#include "platform/watchconnectivity/SimulatedWatch.h"

namespace watchconnectivity {

namespace {
std::string json(const Dictionary& d) { return foundation::Value(d).toJson(); }

// Keeps at most kKept entries. At 1000 entries, pushing one more erases the oldest first, so the
// size stays at 1000.
template <class T>
void keepLast(std::vector<T>& list, T item) {
  if (list.size() >= SimulatedWatch::kKept) list.erase(list.begin());
  list.push_back(std::move(item));
}
}  // namespace

void SimulatedWatch::scriptAnswer(Answer answer) {
  std::lock_guard lock(mutex_);
  script_.push_back(std::move(answer));
}

void SimulatedWatch::setDefaultAnswer(Answer answer) {
  // Wraps a fixed answer as an answerer, so both overloads share the single defaultAnswer_ slot.
  setDefaultAnswer([answer = std::move(answer)](const Dictionary&) { return answer; });
}

void SimulatedWatch::setDefaultAnswer(std::function<Answer(const Dictionary& request)> answerer) {
  std::lock_guard lock(mutex_);
  defaultAnswer_ = std::move(answerer);
}

SimulatedWatch::Answer SimulatedWatch::answerRequest(const Dictionary& message) {
  std::lock_guard lock(mutex_);
  // The fallback when there is neither a script nor an answerer.
  Answer answer = Answer::replyWith({});
  if (!script_.empty()) {
    answer = std::move(script_.front());
    script_.pop_front();
  } else if (defaultAnswer_) {
    // The answerer runs while mutex_ is held, so it must not call back into this SimulatedWatch.
    answer = defaultAnswer_(message);
  }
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
  // Records the request whatever the answer, silence included.
  keepLocked(message, std::move(line));
  return answer;
}

void SimulatedWatch::receive(const std::string& kind, const Dictionary& payload) {
  std::lock_guard lock(mutex_);
  keepLocked(payload, "phone sent " + kind + " " + json(payload));
}

void SimulatedWatch::note(const std::string& line) {
  std::lock_guard lock(mutex_);
  // Writes only to log_, so log and received can differ in length.
  keepLast(log_, line);
}

// Callers must already hold mutex_.
void SimulatedWatch::keepLocked(Dictionary received, std::string line) {
  keepLast(received_, std::move(received));
  keepLast(log_, std::move(line));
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
  // Also drops the default answer, so later requests get empty-dictionary replies.
  defaultAnswer_ = nullptr;
  received_.clear();
  log_.clear();
}

}  // namespace watchconnectivity
