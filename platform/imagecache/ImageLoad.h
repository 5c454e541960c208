#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "platform/imagecache/ImageDownloader.h"

namespace imagecache {

// One load of the image manager. Once cancelled it calls nothing more.
class ImageLoad {
 public:
  explicit ImageLoad(std::string url) : url_(std::move(url)) {}
  const std::string& url() const { return url_; }
  void cancel();
  bool isCancelled() const;

 private:
  friend class ImageManager;
  // Runs `fn` unless cancelled, with cancellation held off meanwhile (so nothing runs after cancel returns).
  template <typename Fn>
  bool runUnlessCancelled(Fn&& fn) {
    std::lock_guard lock(mutex_);
    if (cancelled_) return false;
    fn();
    return true;
  }
  void setDownload(std::shared_ptr<DownloadToken> token);

  std::string url_;
  mutable std::recursive_mutex mutex_;
  bool cancelled_ = false;
  std::shared_ptr<DownloadToken> download_;
};

}  // namespace imagecache
