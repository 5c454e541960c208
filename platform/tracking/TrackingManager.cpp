#include "platform/tracking/TrackingManager.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/DispatchQueue.h"

namespace tracking {

namespace {

struct State {
  std::mutex mutex;
  bool available = true;
  bool loaded = false;
  std::string loadedFor;  // the container the status was read from
  TrackingAuthorizationStatus status = TrackingAuthorizationStatus::NotDetermined;
  bool promptShowing = false;
  std::vector<TrackingManager::Completion> waiting;
  std::vector<std::string> log;
};

State& state() {
  static State s;
  return s;
}

std::string statusPath() {
  auto dir = std::filesystem::path(foundation::DeviceHome::containerPath()) / "Library" / "Privacy";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return (dir / "tracking").string();
}

// The status is kept per installation, like the system keeps the user's answer.
void loadLocked(State& s) {
  std::string container = foundation::DeviceHome::containerPath();
  if (s.loaded && s.loadedFor == container) return;
  s.loaded = true;
  s.loadedFor = container;
  s.status = TrackingAuthorizationStatus::NotDetermined;
  std::ifstream in(statusPath());
  int raw = 0;
  if (in >> raw && raw >= 0 && raw <= 3) s.status = static_cast<TrackingAuthorizationStatus>(raw);
}

void storeLocked(State& s, TrackingAuthorizationStatus status) {
  loadLocked(s);
  s.status = status;
  std::ofstream out(statusPath(), std::ios::trunc);
  out << static_cast<int>(status);
  if (!out) foundation::print("tracking: could not keep the tracking answer");
}

void deliver(TrackingManager::Completion completion, TrackingAuthorizationStatus status) {
  if (!completion) return;
  foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::Background)
      .async([completion = std::move(completion), status] { completion(status); });
}

}  // namespace

bool TrackingManager::isAvailable() {
  std::lock_guard lock(state().mutex);
  return state().available;
}

TrackingAuthorizationStatus TrackingManager::trackingAuthorizationStatus() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  loadLocked(s);
  s.log.push_back("status");
  return s.status;
}

void TrackingManager::requestTrackingAuthorization(Completion completion) {
  State& s = state();
  TrackingAuthorizationStatus answer;
  {
    std::lock_guard lock(s.mutex);
    loadLocked(s);
    s.log.push_back("request");
    if (s.available && s.status == TrackingAuthorizationStatus::NotDetermined) {
      if (!s.promptShowing) {
        s.promptShowing = true;
        s.log.push_back("prompt");
      }
      s.waiting.push_back(std::move(completion));
      return;
    }
    answer = s.status;
  }
  deliver(std::move(completion), answer);
}

void TrackingManager::setAvailable(bool available) {
  std::lock_guard lock(state().mutex);
  state().available = available;
}

bool TrackingManager::isPromptShowing() {
  std::lock_guard lock(state().mutex);
  return state().promptShowing;
}

bool TrackingManager::answerTrackingPrompt(TrackingAuthorizationStatus status) {
  State& s = state();
  std::vector<Completion> waiting;
  {
    std::lock_guard lock(s.mutex);
    if (!s.promptShowing) return false;
    s.promptShowing = false;
    storeLocked(s, status);
    s.log.push_back(std::string("answer ") + trackingAuthorizationStatusName(status));
    waiting.swap(s.waiting);
  }
  for (auto& completion : waiting) deliver(std::move(completion), status);
  return true;
}

void TrackingManager::setTrackingAuthorizationStatus(TrackingAuthorizationStatus status) {
  std::lock_guard lock(state().mutex);
  storeLocked(state(), status);
}

std::vector<std::string> TrackingManager::log() {
  std::lock_guard lock(state().mutex);
  return state().log;
}

void TrackingManager::resetForTesting() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.available = true;
  s.loaded = false;
  s.promptShowing = false;
  s.waiting.clear();
  s.log.clear();
  std::error_code ec;
  std::filesystem::remove(statusPath(), ec);
}

}  // namespace tracking
