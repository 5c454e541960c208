#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/tracking/PermissionFile.h"

namespace tracking {

// One system permission prompt: the stored answer, whether the prompt is on screen, who waits for it, and a
// log of what the app asked. `Status` is an enum stored by its raw value; `Waiter` is what an answer goes to.
template <typename Status, typename Waiter>
class PermissionPrompt {
 public:
  PermissionPrompt(std::string fileName, Status undetermined, Status maximum)
      : file_(std::move(fileName)), undetermined_(undetermined), maximum_(maximum) {}

  Status status() const {
    return static_cast<Status>(file_.read(static_cast<int>(undetermined_), static_cast<int>(maximum_)));
  }
  void setStatus(Status status) {
    std::lock_guard lock(mutex_);
    file_.write(static_cast<int>(status));
  }

  struct Asked {
    bool queued = false;    // the waiter waits for the answer
    bool prompted = false;  // this request put the prompt on screen
    Status status;          // the stored status when not queued
  };
  // Queues the waiter while the answer is open (and `canPrompt`), showing the prompt once.
  Asked ask(Waiter& waiter, bool canPrompt = true) {
    std::lock_guard lock(mutex_);
    log_.push_back("request");
    Asked asked{false, false, status()};
    if (!canPrompt || asked.status != undetermined_) return asked;
    waiting_.push_back(std::move(waiter));
    asked.queued = true;
    if (!showing_) {
      showing_ = true;
      log_.push_back("prompt");
      asked.prompted = true;
    }
    return asked;
  }

  // Stores the answer and hands back everyone who waited; none when no prompt is on screen.
  std::optional<std::vector<Waiter>> answer(Status status, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (!showing_) return std::nullopt;
    showing_ = false;
    file_.write(static_cast<int>(status));
    log_.push_back("answer " + name);
    std::vector<Waiter> waiting;
    waiting.swap(waiting_);
    return waiting;
  }

  bool isShowing() const {
    std::lock_guard lock(mutex_);
    return showing_;
  }
  void note(const std::string& line) {
    std::lock_guard lock(mutex_);
    log_.push_back(line);
  }
  std::vector<std::string> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  void reset() {
    std::lock_guard lock(mutex_);
    showing_ = false;
    waiting_.clear();
    log_.clear();
    file_.remove();
  }

  // The demo (or a person) may answer the prompt by a setting instead of the driver.
  template <typename NameOf>
  static std::optional<Status> answerFromSetting(const std::string& key,
                                                 std::initializer_list<Status> answers, NameOf nameOf) {
    auto setting = foundation::Bundle::main().objectForInfoDictionaryKey(key);
    if (!setting || !setting->isString()) return std::nullopt;
    for (Status s : answers) {
      if (setting->string() == nameOf(s)) return s;
    }
    foundation::print("setting " + key + " \"" + setting->string() + "\" is not an answer; the prompt waits");
    return std::nullopt;
  }

 private:
  mutable std::mutex mutex_;
  PermissionFile file_;
  Status undetermined_;
  Status maximum_;
  bool showing_ = false;
  std::vector<Waiter> waiting_;
  std::vector<std::string> log_;
};

}  // namespace tracking
