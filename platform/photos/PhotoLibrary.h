#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/photos/Asset.h"
#include "platform/photos/AssetCollection.h"
#include "platform/photos/AuthorizationStatus.h"

namespace photos {

// The user's photo library: its authorization and atomic changes. The authorization persists in the
// home like the system keeps it; while it is not determined a request shows the prompt, which the driver
// (or a test, or the setting "PhotosPromptAnswer") answers, and one answer serves every pending request.
// Handlers and completions run on the Photos queue (not main).
class PhotoLibrary {
 public:
  using AuthorizationHandler = std::function<void(AuthorizationStatus)>;
  using ChangeBlock = std::function<void()>;
  using Completion = std::function<void(bool success, std::optional<foundation::Error> error)>;

  static PhotoLibrary& sharedPhotoLibrary();

  // The read-write status (the one the plain calls use).
  static AuthorizationStatus authorizationStatus();
  // Add-only access is granted by a full or a limited answer.
  static AuthorizationStatus authorizationStatus(AccessLevel level);
  static void requestAuthorization(AuthorizationHandler handler);
  static void requestAuthorizationForAccessLevel(AccessLevel level, AuthorizationHandler handler);

  // Runs `changeBlock` on the Photos queue to collect change requests, then commits them all or none.
  // Creating assets needs add-only access; albums need full access. A failure prints a console line.
  void performChanges(ChangeBlock changeBlock, Completion completion = nullptr);

  // The queue handlers and completions run on.
  static foundation::DispatchQueue& queue();

  // Test hooks and driver controls.
  static bool isPromptShowing();
  // Answers the prompt on screen: stores the status, calls every pending handler; false without a prompt.
  static bool answerPhotosPrompt(AuthorizationStatus status);
  static void setAuthorizationStatus(AuthorizationStatus status);
  // The next change fails with this error, touching nothing.
  static void failNextChange(foundation::Error error);
  // What the app asked, in order ("status", "request", "prompt", "answer <status>", "change ok", ...).
  static std::vector<std::string> log();
  static void note(const std::string& line);
  struct Album {
    std::shared_ptr<AssetCollection> collection;
    std::vector<std::shared_ptr<Asset>> assets;
  };
  struct Contents {
    std::vector<Album> albums;                   // in creation order
    std::vector<std::shared_ptr<Asset>> assets;  // every asset, in creation order
    std::string directory;
  };
  // The whole library, whatever the authorization.
  static Contents contents();
  static void resetForTesting();

 private:
  PhotoLibrary() = default;
};

}  // namespace photos
