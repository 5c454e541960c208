/*
 * Finds or creates one titled album in the photo library and saves images into it. shared()
 * creates the single instance and runs lookUp once, which either takes an existing album, creates
 * one when access is granted, or asks for access first. The found collection is kept under a mutex
 * because library completion handlers set it. Both save and createAlbum re-check for the album
 * inside their change blocks, so neither adds a second album of the same title.
 */
#include "browsing/CustomPhotoAlbum.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/AssetChangeRequest.h"
#include "platform/photos/AssetCollectionChangeRequest.h"
#include "platform/photos/PhotoLibrary.h"

namespace tesvane {

namespace {

// Guards only the creation of the instance; the album collection has its own mutex.
std::mutex gSharedMutex;
std::shared_ptr<CustomPhotoAlbum> gShared;

}  // namespace

std::shared_ptr<CustomPhotoAlbum> CustomPhotoAlbum::shared() {
  std::shared_ptr<CustomPhotoAlbum> created;
  {
    std::lock_guard lock(gSharedMutex);
    // A later caller gets the instance at once, possibly before lookUp has stored the album, so
    // assetCollection() may still be null.
    if (gShared) return gShared;
    gShared = created = std::make_shared<CustomPhotoAlbum>();
  }
  // Runs after the lock is released, so the library fetch and any authorization request never hold
  // the global lock.
  created->lookUp();
  return created;
}

// Pending library callbacks hold their own shared pointers, so the old instance lives on until
// they finish.
void CustomPhotoAlbum::resetSharedForTesting() {
  std::lock_guard lock(gSharedMutex);
  gShared.reset();
}

std::shared_ptr<photos::AssetCollection> CustomPhotoAlbum::assetCollection() const {
  std::lock_guard lock(mutex_);
  return assetCollection_;
}

void CustomPhotoAlbum::setAssetCollection(std::shared_ptr<photos::AssetCollection> collection) {
  std::lock_guard lock(mutex_);
  assetCollection_ = std::move(collection);
}

void CustomPhotoAlbum::lookUp() {
  if (auto found = fetchAssetCollectionForAlbum()) {
    setAssetCollection(found);
    return;
  }
  if (photos::PhotoLibrary::authorizationStatus() == photos::AuthorizationStatus::authorized) {
    createAlbum();
    return;
  }
  // One request is enough: every pending request is served by the same answer.
  auto self = shared_from_this();
  // The instance is captured strongly and stays alive until the answer arrives.
  photos::PhotoLibrary::requestAuthorization(
      [self](photos::AuthorizationStatus status) { self->authorizationHandler(status); });
}

// The status passed in is ignored; the current status is read again.
void CustomPhotoAlbum::authorizationHandler(photos::AuthorizationStatus) {
  if (photos::PhotoLibrary::authorizationStatus() == photos::AuthorizationStatus::authorized) {
    foundation::print("trying again to create the album");
    createAlbum();
  } else {
    foundation::print("should really prompt the user to let them know it's failed");
  }
}

void CustomPhotoAlbum::createAlbum() {
  auto self = shared_from_this();
  photos::PhotoLibrary::sharedPhotoLibrary().performChanges(
      [self] {
        // A save may have created it meanwhile: never a second album of the same title.
        if (self->assetCollection() || fetchAssetCollectionForAlbum()) return;
        photos::AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(albumName);
      },
      [self](bool success, std::optional<foundation::Error> error) {
        if (!success) {
          foundation::print("error " + (error ? error->localizedDescription : std::string("unknown")));
          return;
        }
        // A save may have stored the album in the meantime, so only an empty slot is filled.
        if (!self->assetCollection()) self->setAssetCollection(fetchAssetCollectionForAlbum());
      });
}

std::shared_ptr<photos::AssetCollection> CustomPhotoAlbum::fetchAssetCollectionForAlbum() {
  photos::FetchOptions options;
  options.predicate = photos::Predicate::predicateWithFormat("title = %@", albumName);
  return photos::AssetCollection::fetchAssetCollectionsWithType(photos::AssetCollectionType::album,
                                                                photos::AssetCollectionSubtype::any, options)
      .firstObject();
}

void CustomPhotoAlbum::save(const std::shared_ptr<uikit::Image>& image, Completion completion) {
  auto self = shared_from_this();
  photos::PhotoLibrary::sharedPhotoLibrary().performChanges(
      [self, image] {
        auto album = self->assetCollection();
        // Falls back to a fresh fetch when lookUp has not yet stored the album.
        if (!album) album = fetchAssetCollectionForAlbum();
        auto asset = photos::AssetChangeRequest::creationRequestForAssetFromImage(image);
        // When the image yields no creation request, there is no placeholder and the album change
        // adds nothing.
        auto placeholder = asset ? asset->placeholderForCreatedAsset() : nullptr;
        auto albumRequest =
            album
                ? photos::AssetCollectionChangeRequest::changeRequestForAssetCollection(album)
                : photos::AssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(albumName);
        // The placeholder stands for the asset before it exists in the library, so one change can
        // both create the image and file it in the album.
        if (albumRequest && placeholder) albumRequest->addAssets({placeholder});
      },
      [self, completion](bool success, std::optional<foundation::Error> error) {
        // After a save that also created the album, this stores it for later saves.
        if (success && !self->assetCollection()) self->setAssetCollection(fetchAssetCollectionForAlbum());
        if (!success) {
          foundation::print("The wallpaper was not saved to the album: " +
                            (error ? error->localizedDescription : std::string("unknown error")));
        }
        // The completion is posted asynchronously to the main queue, so it never runs inside this
        // handler.
        if (completion)
          foundation::DispatchQueue::main().async([completion, success] { completion(success); });
      });
}

}  // namespace tesvane
