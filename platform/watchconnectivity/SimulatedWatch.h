#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/watchconnectivity/SessionTypes.h"

namespace watchconnectivity {

// The counterpart app on the paired watch, as tests and the driver play it: it keeps what the phone sent and
// answers the phone's requests from a script, then with a default answer (an empty dictionary unless set).
class SimulatedWatch {
 public:
  struct Answer {
    enum class Kind { reply, error, silence };
    Kind kind = Kind::reply;
    Dictionary reply;
    std::string error;

    static Answer replyWith(Dictionary reply) { return {Kind::reply, std::move(reply), {}}; }
    static Answer failWith(std::string error) { return {Kind::error, {}, std::move(error)}; }
    // No answer: the phone's request times out.
    static Answer silence() { return {Kind::silence, {}, {}}; }
  };

  // The next request the phone sends with a reply handler gets `answer` (answers queue up in order).
  void scriptAnswer(Answer answer);
  // What the watch answers once the script is used up: always `answer`, or what `answerer` makes of the
  // request (a counterpart app answers each request in its own way).
  void setDefaultAnswer(Answer answer);
  void setDefaultAnswer(std::function<Answer(const Dictionary& request)> answerer);
  // Takes the answer for one request and records the request.
  Answer answerRequest(const Dictionary& message);
  // Records a message that expects no answer, or another transfer of the phone.
  void receive(const std::string& kind, const Dictionary& payload);
  // Records a line of the exchange (the phone's answers to the watch's own messages).
  void note(const std::string& line);

  // Only the most recent exchange is kept: a long session reports every page.
  static constexpr std::size_t kKept = 1000;

  // What the phone sent with and without reply handlers, oldest first.
  std::vector<Dictionary> received() const;
  // The exchange as lines, oldest first.
  std::vector<std::string> log() const;
  void clear();

 private:
  void keepLocked(Dictionary received, std::string line);

  mutable std::mutex mutex_;
  std::deque<Answer> script_;
  std::function<Answer(const Dictionary&)> defaultAnswer_;
  std::vector<Dictionary> received_;
  std::vector<std::string> log_;
};

}  // namespace watchconnectivity
