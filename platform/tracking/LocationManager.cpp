/*
 * Connects location managers to one shared permission prompt kept in the "location" file. A
 * request asks the prompt, and the request that shows it may schedule an answer taken from a
 * setting. An answer goes to every manager that waited, and each passes it to its delegate on the
 * main queue; status reads and writes go straight to the file.
 */
#include "platform/tracking/LocationManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/tracking/PermissionPrompt.h"

namespace tracking {

namespace {

using Prompt = PermissionPrompt<LocationAuthorizationStatus, std::weak_ptr<LocationManager>>;

Prompt& prompt() {
  // The maximum makes any stored value above AuthorizedWhenInUse read as unreadable: a stored 5
  // reads back as NotDetermined.
  static Prompt p("location", LocationAuthorizationStatus::NotDetermined,
                  LocationAuthorizationStatus::AuthorizedWhenInUse);
  return p;
}

}  // namespace

std::shared_ptr<LocationManager> LocationManager::make() {
  return std::shared_ptr<LocationManager>(new LocationManager());
}

LocationAuthorizationStatus LocationManager::authorizationStatus() { return prompt().status(); }

void LocationManager::notify(LocationAuthorizationStatus status) {
  // The pending notice holds the manager weakly and is dropped if the manager or its delegate is
  // gone by then.
  std::weak_ptr<LocationManager> weak = weak_from_this();
  foundation::DispatchQueue::main().async([weak, status] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock())
      delegate->locationManagerDidChangeAuthorizationStatus(*self, status);
  });
}

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
  delegate_ = std::move(delegate);
  // An empty or expired delegate gets no notice.
  if (!delegate_.expired()) notify(authorizationStatus());
}

std::shared_ptr<LocationManagerDelegate> LocationManager::delegate() const { return delegate_.lock(); }

void LocationManager::requestWhenInUseAuthorization() {
  // Waiters are weak, so managers released before the answer are skipped.
  std::weak_ptr<LocationManager> self = weak_from_this();
  auto asked = prompt().ask(self);
  // Only the request that put the prompt on screen reads the setting. Later requests just wait,
  // and requests made after an answer return without notifying anyone.
  if (!asked.prompted) return;
  auto preset = Prompt::answerFromSetting(
      "LocationPromptAnswer",
      {LocationAuthorizationStatus::AuthorizedWhenInUse, LocationAuthorizationStatus::Denied,
       LocationAuthorizationStatus::Restricted, LocationAuthorizationStatus::AuthorizedAlways},
      locationAuthorizationStatusName);
  // The answer is deferred so the prompt is showing, and logged, before it is answered.
  if (preset) foundation::DispatchQueue::main().async([status = *preset] { answerLocationPrompt(status); });
}

bool LocationManager::isPromptShowing() { return prompt().isShowing(); }

bool LocationManager::answerLocationPrompt(LocationAuthorizationStatus status) {
  auto asking = prompt().answer(status, locationAuthorizationStatusName(status));
  // False when no prompt is on screen; nothing is stored then.
  if (!asking) return false;
  for (auto& weak : *asking) {
    if (auto manager = weak.lock()) manager->notify(status);
  }
  return true;
}

void LocationManager::setAuthorizationStatus(LocationAuthorizationStatus status) {
  prompt().setStatus(status);
}

std::vector<std::string> LocationManager::log() { return prompt().log(); }

void LocationManager::resetForTesting() { prompt().reset(); }

}  // namespace tracking
