/*
 * Implements the library's read side: turning a title predicate into a filter, listing albums and
 * listing the photos of an album. Each fetch first checks read authorization through PhotoLibrary
 * and returns an empty FetchResult without it. Otherwise it asks the shared LibraryStore for rows
 * and wraps each row in an AssetCollection or an Asset.
 */
#include "platform/photos/AssetCollection.h"

#include <cstdio>
#include <cstdlib>

#include "platform/photos/Asset.h"
#include "platform/photos/LibraryStore.h"
#include "platform/photos/PhotoLibrary.h"

namespace photos {

Predicate Predicate::predicateWithFormat(const std::string& format, const std::string& argument) {
  // Formats are compared as whole strings, so "title=%@" without spaces aborts like any other
  // format.
  if (format != "title = %@" && format != "title == %@") {
    std::fprintf(stderr, "photos: unsupported fetch predicate \"%s\"\n", format.c_str());
    std::abort();
  }
  return Predicate(argument);
}

namespace {

bool canRead() {
  // Authorization is asked at the readWrite level, and only authorized and limited allow reading.
  auto status = PhotoLibrary::authorizationStatus(AccessLevel::readWrite);
  return status == AuthorizationStatus::authorized || status == AuthorizationStatus::limited;
}

}  // namespace

FetchResult<AssetCollection> AssetCollection::fetchAssetCollectionsWithType(
    AssetCollectionType type, AssetCollectionSubtype /*subtype*/,
    const std::optional<FetchOptions>& options) {
  // The fetch is noted before the type and access checks, so a refused fetch is noted too.
  PhotoLibrary::note("fetch albums" +
                     (options && options->predicate ? " \"" + options->predicate->title() + "\"" : ""));
  // The subtype is not looked at, and smart albums and moments always give an empty result.
  if (type != AssetCollectionType::album || !canRead()) return {};
  std::optional<std::string> title;
  if (options && options->predicate) title = options->predicate->title();
  std::vector<std::shared_ptr<AssetCollection>> found;
  for (auto& row : LibraryStore::shared().albums(title)) {
    found.push_back(std::make_shared<AssetCollection>(row.id, row.title));
  }
  return FetchResult<AssetCollection>(std::move(found));
}

FetchResult<Asset> Asset::fetchAssetsInAssetCollection(const std::shared_ptr<AssetCollection>& collection) {
  if (!collection || !canRead()) return {};
  std::vector<std::shared_ptr<Asset>> found;
  for (auto& row : LibraryStore::shared().assetsInAlbum(collection->localIdentifier()))
    found.push_back(makeAsset(row));
  return FetchResult<Asset>(std::move(found));
}

std::shared_ptr<Asset> makeAsset(LibraryStore::AssetRow& row) {
  std::vector<Asset::Resource> resources;
  for (auto& r : row.resources) resources.push_back(Asset::Resource{r.type, r.path, r.originalFilename});
  // Resource paths are taken as the store gives them, and only the livePhoto kind sets the Live
  // Photo flag.
  return std::make_shared<Asset>(row.id, row.kind == LibraryStore::AssetKind::livePhoto, row.favorite,
                                 foundation::Date(row.created), row.pixelWidth, row.pixelHeight,
                                 row.contentIdentifier, std::move(resources));
}

}  // namespace photos
