/*
 * Implements the tracking-permission service's static methods on one shared PermissionPrompt,
 * which holds the stored status, the log and the completions that wait on a showing prompt. A
 * request asks the prompt whether to queue its completion. If it is not queued, the completion
 * gets the returned status at once; if this request raised the prompt, a preset answer from a
 * setting may be scheduled on main. Answering the prompt hands the status to every waiting
 * completion. This file runs completions only through deliver, on the background global queue.
 */
#include "platform/tracking/TrackingManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/tracking/PermissionPrompt.h"
#include "platform/uikit/Device.h"

namespace tracking {

namespace {

using Prompt = PermissionPrompt<TrackingAuthorizationStatus, TrackingManager::Completion>;

// A function-local static, so it is built on first use and shared by every call; resetForTesting
// resets it in place.
Prompt& prompt() {
  static Prompt p("tracking", TrackingAuthorizationStatus::NotDetermined,
                  TrackingAuthorizationStatus::Authorized);
  return p;
}

// An empty completion is dropped. Otherwise it runs on the background queue on a later turn, not
// on the caller's stack.
void deliver(TrackingManager::Completion completion, TrackingAuthorizationStatus status) {
  if (!completion) return;
  foundation::DispatchQueue::global(foundation::DispatchQueue::QoS::Background)
      .async([completion = std::move(completion), status] { completion(status); });
}

}  // namespace

bool TrackingManager::isAvailable() {
  // Example: a device on system 13 gives false; 14 or later gives true.
  constexpr int kFirstSystemWithTracking = 14;
  return uikit::Device::currentDevice().systemMajorVersion() >= kFirstSystemWithTracking;
}

TrackingAuthorizationStatus TrackingManager::trackingAuthorizationStatus() {
  // Each read is logged before the status is returned.
  prompt().note("status");
  return prompt().status();
}

void TrackingManager::requestTrackingAuthorization(Completion completion) {
  auto asked = prompt().ask(completion, isAvailable());
  // Not queued means no prompt waits: the completion gets the returned status straight away.
  if (!asked.queued) {
    deliver(std::move(completion), asked.status);
    return;
  }
  // Only the request that raised the prompt looks for a preset, so a second request while the
  // prompt shows schedules no second answer.
  if (!asked.prompted) return;
  auto preset =
      Prompt::answerFromSetting("TrackingPromptAnswer",
                                {TrackingAuthorizationStatus::Authorized, TrackingAuthorizationStatus::Denied,
                                 TrackingAuthorizationStatus::Restricted},
                                trackingAuthorizationStatusName);
  // The preset answer runs on a later main turn, after this request has returned.
  if (preset) foundation::DispatchQueue::main().async([status = *preset] { answerTrackingPrompt(status); });
}

bool TrackingManager::isPromptShowing() { return prompt().isShowing(); }

bool TrackingManager::answerTrackingPrompt(TrackingAuthorizationStatus status) {
  // No list means no prompt was showing; the status name goes to the prompt's log as the answer.
  auto waiting = prompt().answer(status, trackingAuthorizationStatusName(status));
  if (!waiting) return false;
  // Every completion queued while the prompt showed gets the same status.
  for (auto& completion : *waiting) deliver(std::move(completion), status);
  return true;
}

void TrackingManager::setTrackingAuthorizationStatus(TrackingAuthorizationStatus status) {
  prompt().setStatus(status);
}

std::vector<std::string> TrackingManager::log() { return prompt().log(); }

void TrackingManager::resetForTesting() { prompt().reset(); }

}  // namespace tracking
