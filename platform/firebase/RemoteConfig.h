#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/firebase/RemoteConfigFetchStatus.h"
#include "platform/firebase/RemoteConfigValue.h"
#include "platform/foundation/Error.h"

namespace firebase {

// Remote configuration: a flat set of named values fetched as one JSON document and made active by
// `activateWithCompletion`. No defaults are registered: a key the document does not define reads as no value.
//
// The document is a JSON object of key -> value (text, number, Boolean, or an array/object kept as its JSON
// text); an object with an "entries" member holding such an object is accepted too. It comes from an address
// (http(s):// or file://, or a plain file path), by default the build setting "RemoteConfigURL".
// Fetched and active values are kept on disk in the container, so the last activation survives a relaunch.
class RemoteConfig {
 public:
  using FetchCompletion = std::function<void(RemoteConfigFetchStatus, std::optional<foundation::Error>)>;
  using ActivateCompletion = std::function<void(bool changed, std::optional<foundation::Error>)>;

  static RemoteConfig& remoteConfig();

  // Settings: the minimum interval between two requests (seconds) used by `fetchWithCompletionHandler`.
  void setMinimumFetchInterval(double seconds);
  double minimumFetchInterval() const;

  // Within `expirationSeconds` of the last successful fetch the answer is success from the cached document
  // without a request. Completion on the main queue.
  void fetchWithExpirationDuration(double expirationSeconds, FetchCompletion completion);
  // The same with the minimum fetch interval as the expiration.
  void fetchWithCompletionHandler(FetchCompletion completion);
  // The last fetched values become the active ones; `changed` is false when there was nothing new to
  // activate. Completion on the main queue.
  void activateWithCompletion(ActivateCompletion completion = {});

  // Safe from any thread.
  RemoteConfigValue configValueForKey(const std::string& key) const;
  std::vector<std::string> allKeys() const;
  RemoteConfigFetchStatus lastFetchStatus() const;

  // Where the document comes from (overrides the build setting).
  void setDocumentAddress(std::string address);
  std::string documentAddress() const;

  // Test hooks.
  // Serve this document instead of asking the address (none: back to the address).
  void setServedDocument(std::optional<std::string> json);
  // The next fetch that makes a request fails with this error (or answers throttled).
  void failNextFetch(foundation::Error error, bool throttled = false);
  // The next request answers after this many seconds of the run-loop clock.
  void delayNextFetch(double seconds);
  // Number of requests made (answers from the cache are not counted).
  int fetchCount() const;
  // Forget everything, on disk too (a fresh install).
  void resetForTesting();
  // Forget what is in memory; the next use reads the stored values (a relaunch).
  void reloadForTesting();

 private:
  RemoteConfig();
  struct State;
  void loadPersisted();
  void persist();
  void fetchOverHttp(const std::string& url, double delay, FetchCompletion completion);
  void finishFetch(std::optional<std::string> body, std::optional<foundation::Error> error, bool throttled,
                   FetchCompletion completion);

  mutable std::mutex mutex_;
  std::map<std::string, std::string> active_;
  std::map<std::string, std::string> fetched_;
  bool hasFetched_ = false;
  bool fetchedIsNew_ = false;
  double lastSuccessfulFetch_ = 0;  // wall clock, seconds since 1970
  bool everSucceeded_ = false;
  double minimumFetchInterval_ = 43200;
  RemoteConfigFetchStatus lastStatus_ = RemoteConfigFetchStatus::NoFetchYet;
  std::string address_;
  bool addressSet_ = false;
  std::optional<std::string> served_;
  std::optional<foundation::Error> failNext_;
  bool throttleNext_ = false;
  double delayNext_ = 0;
  int fetchCount_ = 0;
  bool loaded_ = false;
};

}  // namespace firebase
