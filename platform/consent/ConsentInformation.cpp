/*
 * Keeps ad-consent state in one process-wide instance: the consent status lives in a permission
 * file named "consent-status", while the region override, a queued failure, the last update's EEA
 * answer and a log of calls live in memory under one mutex. An update request logs its
 * identifiers, then either uses up the queued failure or records whether the region counts as
 * EEA-or-unknown, and answers on the main queue. resetForTesting restores the defaults and deletes
 * the status file.
 */
#include "platform/consent/ConsentInformation.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/tracking/PermissionFile.h"

namespace consent {

namespace {

// A function-local static, created on first use and shared by every status read and write.
tracking::PermissionFile& statusFile() {
  static tracking::PermissionFile file("consent-status");
  return file;
}

}  // namespace

const char* consentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::unknown:
      return "unknown";
    case ConsentStatus::nonPersonalized:
      return "nonPersonalized";
    case ConsentStatus::personalized:
      return "personalized";
  }
  // Reached only for a value outside the three enumerators, such as one produced by a cast.
  return "unknown";
}

ConsentInformation& ConsentInformation::sharedInstance() {
  static ConsentInformation instance;
  return instance;
}

ConsentRegion ConsentInformation::region() const {
  // An explicit setRegion wins over the bundle setting; a missing, non-string or unrecognised
  // setting gives unknown.
  if (region_) return *region_;
  auto setting = foundation::Bundle::main().objectForInfoDictionaryKey("ConsentRegion");
  if (setting && setting->isString()) {
    if (setting->string() == "eea") return ConsentRegion::eea;
    if (setting->string() == "outside") return ConsentRegion::outside;
  }
  return ConsentRegion::unknown;
}

void ConsentInformation::requestConsentInfoUpdateForPublisherIdentifiers(
    const std::vector<std::string>& identifiers, UpdateCallback callback) {
  // The error is decided under the lock, but the callback is dispatched after the lock is
  // released, so it can call back into this object without blocking on the non-recursive mutex.
  std::optional<foundation::Error> error;
  {
    std::lock_guard lock(mutex_);
    std::string line = "update";
    // Identifiers {"a","b"} log "update a b"; an empty list logs just "update".
    for (const auto& id : identifiers) line += " " + id;
    log_.push_back(line);
    // A queued failure is used once and leaves answeredInEEAOrUnknown_ as it was.
    if (nextError_) {
      error = foundation::Error{"ConsentDomain", 1, *nextError_};
      nextError_.reset();
    } else {
      // Only the outside region gives false; eea and unknown both give true.
      answeredInEEAOrUnknown_ = region() != ConsentRegion::outside;
    }
  }
  if (callback) foundation::DispatchQueue::main().async([callback, error] { callback(error); });
}

ConsentStatus ConsentInformation::consentStatus() const {
  // The status is read from the file on every call, so a value written in an earlier run is seen.
  return static_cast<ConsentStatus>(statusFile().read(0, 2));
}

void ConsentInformation::setConsentStatus(ConsentStatus status) {
  std::lock_guard lock(mutex_);
  statusFile().write(static_cast<int>(status));
  // The log entry names the status, for example "status personalized".
  log_.push_back(std::string("status ") + consentStatusName(status));
}

bool ConsentInformation::isRequestLocationInEEAOrUnknown() const {
  std::lock_guard lock(mutex_);
  return answeredInEEAOrUnknown_;
}

void ConsentInformation::setRegion(ConsentRegion region) {
  std::lock_guard lock(mutex_);
  region_ = region;
}

void ConsentInformation::failNextUpdate(std::string description) {
  std::lock_guard lock(mutex_);
  nextError_ = std::move(description);
}

std::vector<std::string> ConsentInformation::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void ConsentInformation::resetForTesting() {
  std::lock_guard lock(mutex_);
  region_.reset();
  // True matches the member's initial value, the same state as before any update has answered.
  answeredInEEAOrUnknown_ = true;
  nextError_.reset();
  log_.clear();
  statusFile().remove();
}

}  // namespace consent
