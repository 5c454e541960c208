/*
 * Implements authorization and atomic commits for the photo library. Authorization lives in one
 * shared permission prompt whose waiters carry the level asked for and a handler, and every answer
 * is posted to the Photos queue mapped to each waiter's level. performChanges gathers requests
 * into a ChangeSet on that queue. commitChangeSet then checks a one-shot failure hook and access,
 * and builds store changes from file-based or image-based assets and album requests. It checks
 * every identifier and hands everything to LibraryStore in one commit, so any refusal returns
 * before the store is touched.
 */
#include "platform/photos/PhotoLibrary.h"

#include <vips/vips8>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <set>

#include "platform/foundation/Console.h"
#include "platform/foundation/UUID.h"
#include "platform/photos/AssetCollectionChangeRequest.h"
#include "platform/photos/AssetCreationRequest.h"
#include "platform/photos/ChangeSet.h"
#include "platform/photos/LibraryStore.h"
#include "platform/photos/MovieFile.h"
#include "platform/photos/PhotosError.h"
#include "platform/tracking/PermissionPrompt.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/VipsStartup.h"

namespace photos {

namespace {

// The level is kept so one shared answer can be turned into each request's own status.
struct Waiter {
  AccessLevel level;
  PhotoLibrary::AuthorizationHandler handler;
};
using Prompt = tracking::PermissionPrompt<AuthorizationStatus, Waiter>;

Prompt& prompt() {
  static Prompt p("photos", AuthorizationStatus::notDetermined, AuthorizationStatus::limited);
  return p;
}

// Guards gFailNext, which test code may set from any thread while commits read it on the Photos
// queue.
std::mutex gHookMutex;
std::optional<foundation::Error> gFailNext;

constexpr double kJpegQuality = 0.95;

// A limited answer counts as authorized for add-only access, so limited yields authorized for
// addOnly and limited for readWrite; other statuses pass through.
AuthorizationStatus statusFor(AccessLevel level, AuthorizationStatus readWrite) {
  if (level == AccessLevel::addOnly && readWrite == AuthorizationStatus::limited)
    return AuthorizationStatus::authorized;
  return readWrite;
}

void deliver(Waiter waiter, AuthorizationStatus readWrite) {
  if (!waiter.handler) return;
  // Even a status already known reaches the handler asynchronously on the Photos queue.
  PhotoLibrary::queue().async(
      [waiter = std::move(waiter), readWrite] { waiter.handler(statusFor(waiter.level, readWrite)); });
}

// Every refusal prints a console line before returning its error.
std::optional<foundation::Error> refuse(PhotosErrorCode code, const std::string& why) {
  foundation::print("photos: the change was not saved: " + why);
  return photosError(code, why);
}

// Restricted gets its own code; denied, undetermined, and limited when full access is needed all
// give accessUserDenied with the status name.
std::optional<foundation::Error> accessError(bool needsFullAccess) {
  const auto status =
      PhotoLibrary::authorizationStatus(needsFullAccess ? AccessLevel::readWrite : AccessLevel::addOnly);
  if (status == AuthorizationStatus::authorized) return std::nullopt;
  if (status == AuthorizationStatus::restricted)
    return refuse(PhotosErrorCode::accessRestricted, "access is restricted");
  return refuse(PhotosErrorCode::accessUserDenied,
                std::string("no access to the photo library (") + authorizationStatusName(status) + ")");
}

// "IMG.HEIC" gives "heic"; an empty extension, one longer than five characters or one with other
// than letters and digits gives the fallback.
std::string lowerExtension(const foundation::Url& url, const char* fallback) {
  std::string ext = url.pathExtension();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  bool plain = !ext.empty() && ext.size() <= 5 &&
               std::all_of(ext.begin(), ext.end(), [](unsigned char c) { return std::isalnum(c); });
  return plain ? ext : fallback;
}

// Decodes the whole file, so a cut-off image is refused and not only one with a bad header.
bool decodesAsImage(const std::string& path, int& width, int& height) {
  uikit::ensureVipsStarted();
  try {
    vips::VImage image = vips::VImage::new_from_file(
        path.c_str(), vips::VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
    (void)image.avg();
    width = image.width();
    height = image.height();
    return width > 0 && height > 0;
  } catch (const vips::VError&) {
    // Clears vips's error buffer so this failure's message does not linger for later calls.
    vips_error_clear();
    return false;
  }
}

// A Live Photo (one photo and one paired video) or a still photo (one photo) from files.
std::optional<foundation::Error> assetFromResources(const AssetCreationRequest& request,
                                                    LibraryStore::NewAsset& asset) {
  const AssetCreationRequest::Resource* photo = nullptr;
  const AssetCreationRequest::Resource* video = nullptr;
  for (const auto& resource : request.resources()) {
    const AssetCreationRequest::Resource** slot = resource.type == AssetResourceType::photo         ? &photo
                                                  : resource.type == AssetResourceType::pairedVideo ? &video
                                                                                                    : nullptr;
    // Both an unknown resource type (no slot) and a second photo or video (slot already set) are
    // refused.
    if (!slot || *slot) {
      return refuse(PhotosErrorCode::invalidResource,
                    "an asset takes one photo and at most one paired video");
    }
    *slot = &resource;
  }
  if (!photo) return refuse(PhotosErrorCode::invalidResource, "an asset needs a photo resource");
  // Both URLs are checked before any file is read.
  for (const auto* resource : {photo, video}) {
    if (resource && !resource->fileURL.isFileURL()) {
      return refuse(PhotosErrorCode::invalidResource, resource->fileURL.absoluteString() + " is not a file");
    }
  }
  const std::string photoPath = photo->fileURL.path();
  // The decoded size is written straight into the asset.
  if (!decodesAsImage(photoPath, asset.pixelWidth, asset.pixelHeight)) {
    return refuse(PhotosErrorCode::invalidResource, photoPath + " is missing or is not a whole image");
  }
  auto add = [&](const AssetCreationRequest::Resource& resource, const char* fallbackExtension) {
    LibraryStore::NewResource stored;
    stored.type = static_cast<int>(resource.type);
    stored.sourcePath = resource.fileURL.path();
    stored.extension = lowerExtension(resource.fileURL, fallbackExtension);
    // An original filename given in the options wins over the URL's last component.
    stored.originalFilename = resource.options && resource.options->originalFilename
                                  ? *resource.options->originalFilename
                                  : resource.fileURL.lastPathComponent();
    asset.resources.push_back(std::move(stored));
  };
  add(*photo, "jpg");
  if (video) {
    std::string why;
    // The video only has to read as a whole movie; its duration is not kept.
    if (!MovieFile::read(video->fileURL.path(), &why)) {
      return refuse(PhotosErrorCode::invalidResource, video->fileURL.path() + ": " + why);
    }
    add(*video, "mov");
    // Only a paired video makes the asset a Live Photo with a fresh content identifier.
    asset.kind = LibraryStore::AssetKind::livePhoto;
    asset.contentIdentifier = foundation::UUID().uuidString();
  }
  return std::nullopt;
}

std::optional<foundation::Error> assetFromImage(const AssetChangeRequest& request,
                                                LibraryStore::NewAsset& asset) {
  // The in-memory image is saved as a JPEG at quality 0.95 under a fixed name.
  const auto& image = request.image();
  if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) {
    return refuse(PhotosErrorCode::invalidResource, "no image to save");
  }
  auto bytes = image->jpegData(kJpegQuality);
  if (!bytes || bytes->empty())
    return refuse(PhotosErrorCode::invalidResource, "the image could not be encoded");
  LibraryStore::NewResource stored;
  stored.type = static_cast<int>(AssetResourceType::photo);
  stored.bytes = std::move(*bytes);
  stored.extension = "jpg";
  stored.originalFilename = "IMG.JPG";
  asset.pixelWidth = image->pixelWidth();
  asset.pixelHeight = image->pixelHeight();
  asset.resources.push_back(std::move(stored));
  return std::nullopt;
}

std::optional<foundation::Error> commitChangeSet(const ChangeSet& set) {
  {
    std::lock_guard lock(gHookMutex);
    // The hook is consumed before anything else, even for an empty change, and returns its error
    // without checking access or touching the store.
    if (gFailNext) {
      auto error = *gFailNext;
      gFailNext.reset();
      foundation::print("photos: the change was not saved: " + error.localizedDescription);
      return error;
    }
  }
  // An empty change succeeds with no access check.
  if (set.assets.empty() && set.collections.empty()) return std::nullopt;
  // Any album request demands read-write access; assets alone need only add-only.
  if (auto error = accessError(!set.collections.empty())) return error;

  LibraryStore::Changes changes;
  // Lets an album request add an asset created earlier in the same change, before it is in the
  // store.
  std::set<std::string> createdAssets;
  for (const auto& request : set.assets) {
    LibraryStore::NewAsset asset;
    // The asset takes its placeholder's identifier, which album requests in this change can refer
    // to.
    asset.id = request->placeholderForCreatedAsset()->localIdentifier();
    asset.favorite = request->favorite();
    auto creation = std::dynamic_pointer_cast<AssetCreationRequest>(request);
    // The first asset that fails aborts the whole change.
    if (auto error = creation ? assetFromResources(*creation, asset) : assetFromImage(*request, asset))
      return error;
    createdAssets.insert(asset.id);
    changes.assets.push_back(std::move(asset));
  }
  std::set<std::string> createdAlbums;
  for (const auto& request : set.collections) {
    // A new title means the album is created; without one the album must already be stored.
    if (request->newTitle()) {
      changes.albums.push_back(LibraryStore::NewAlbum{request->collectionIdentifier(), *request->newTitle()});
      createdAlbums.insert(request->collectionIdentifier());
    } else if (!LibraryStore::shared().albumExists(request->collectionIdentifier())) {
      return refuse(PhotosErrorCode::identifierNotFound, "the album is no longer in the library");
    }
    for (const auto& assetId : request->addedAssetIdentifiers()) {
      // An added asset must be created in this change or already be stored.
      if (!createdAssets.count(assetId) && !LibraryStore::shared().assetExists(assetId)) {
        return refuse(PhotosErrorCode::identifierNotFound, "an added asset is not in the library");
      }
      changes.memberships.push_back(LibraryStore::Membership{request->collectionIdentifier(), assetId});
    }
  }
  return LibraryStore::shared().commit(changes);
}

}  // namespace

PhotoLibrary& PhotoLibrary::sharedPhotoLibrary() {
  // Allocated once and never deleted, so it outlives static destruction.
  static PhotoLibrary* library = new PhotoLibrary();
  return *library;
}

foundation::DispatchQueue& PhotoLibrary::queue() {
  // A serial queue, so changes and handlers run one at a time in submission order.
  static std::shared_ptr<foundation::DispatchQueue> q = foundation::DispatchQueue::serial("photos");
  return *q;
}

AuthorizationStatus PhotoLibrary::authorizationStatus() {
  return authorizationStatus(AccessLevel::readWrite);
}

AuthorizationStatus PhotoLibrary::authorizationStatus(AccessLevel level) {
  prompt().note(level == AccessLevel::addOnly ? "status addOnly" : "status");
  return statusFor(level, prompt().status());
}

void PhotoLibrary::requestAuthorization(AuthorizationHandler handler) {
  requestAuthorizationForAccessLevel(AccessLevel::readWrite, std::move(handler));
}

void PhotoLibrary::requestAuthorizationForAccessLevel(AccessLevel level, AuthorizationHandler handler) {
  Waiter waiter{level, std::move(handler)};
  // A known status is delivered at once; a request queued behind a prompt already on screen waits
  // for the shared answer.
  auto asked = prompt().ask(waiter);
  if (!asked.queued) {
    deliver(std::move(waiter), asked.status);
    return;
  }
  if (!asked.prompted) return;
  // Only the request that raised the prompt reads the preset answer, posted on main so it arrives
  // after this call returns.
  auto preset = Prompt::answerFromSetting("PhotosPromptAnswer",
                                          {AuthorizationStatus::authorized, AuthorizationStatus::limited,
                                           AuthorizationStatus::denied, AuthorizationStatus::restricted},
                                          authorizationStatusName);
  if (preset) foundation::DispatchQueue::main().async([status = *preset] { answerPhotosPrompt(status); });
}

void PhotoLibrary::performChanges(ChangeBlock changeBlock, Completion completion) {
  note("change");
  queue().async([changeBlock = std::move(changeBlock), completion = std::move(completion)] {
    ChangeSet set;
    // Without a block the set stays empty and the change succeeds.
    if (changeBlock) set.collect(changeBlock);
    auto error = commitChangeSet(set);
    note(error ? "change failed " + std::to_string(error->code) : "change ok");
    // Success is simply the absence of an error.
    if (completion) completion(!error, error);
  });
}

bool PhotoLibrary::isPromptShowing() { return prompt().isShowing(); }

bool PhotoLibrary::answerPhotosPrompt(AuthorizationStatus status) {
  auto waiting = prompt().answer(status, authorizationStatusName(status));
  if (!waiting) return false;
  // Each pending request gets the answer mapped to the level it asked for.
  for (auto& waiter : *waiting) deliver(std::move(waiter), status);
  return true;
}

void PhotoLibrary::setAuthorizationStatus(AuthorizationStatus status) { prompt().setStatus(status); }

void PhotoLibrary::failNextChange(foundation::Error error) {
  std::lock_guard lock(gHookMutex);
  gFailNext = std::move(error);
}

std::vector<std::string> PhotoLibrary::log() { return prompt().log(); }

void PhotoLibrary::note(const std::string& line) { prompt().note(line); }

// Lists each album with its members, then every asset, whatever the authorization.
PhotoLibrary::Contents PhotoLibrary::contents() {
  auto& store = LibraryStore::shared();
  Contents contents;
  contents.directory = store.directory();
  for (auto& album : store.albums()) {
    Album entry{std::make_shared<AssetCollection>(album.id, album.title), {}};
    for (auto& row : store.assetsInAlbum(album.id)) entry.assets.push_back(makeAsset(row));
    contents.albums.push_back(std::move(entry));
  }
  for (auto& row : store.allAssets()) contents.assets.push_back(makeAsset(row));
  return contents;
}

void PhotoLibrary::resetForTesting() {
  prompt().reset();
  {
    std::lock_guard lock(gHookMutex);
    gFailNext.reset();
  }
  auto& store = LibraryStore::shared();
  store.setInterruptionForTesting(LibraryStore::Interruption::none);
  store.setWriteLimitForTesting(std::nullopt);
  store.refuseNextOpeningForTesting(0);
  // Closing comes last, after the store's test knobs are cleared.
  store.closeForTesting();
}

}  // namespace photos
