/*
 * Keeps a load's cancelled flag and its download token under one recursive mutex, so the download
 * is cancelled whichever of cancel and setDownload comes first, and nothing runs through
 * runUnlessCancelled after cancel returns.
 */
#include "platform/imagecache/ImageLoad.h"

namespace imagecache {

void ImageLoad::cancel() {
  std::shared_ptr<DownloadToken> download;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    download = std::move(download_);
  }
  if (download) ImageDownloader::sharedDownloader().cancel(download);
}

bool ImageLoad::isCancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

void ImageLoad::setDownload(std::shared_ptr<DownloadToken> token) {
  {
    std::lock_guard lock(mutex_);
    if (!cancelled_) {
      download_ = std::move(token);
      return;
    }
  }
  ImageDownloader::sharedDownloader().cancel(token);
}

}  // namespace imagecache
