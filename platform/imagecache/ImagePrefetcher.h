#pragma once
#include <atomic>
#include <string>
#include <vector>

namespace imagecache {

// Fills the disk cache in the background, fire and forget. Prefetches wait behind every other download.
class ImagePrefetcher {
 public:
  static ImagePrefetcher& sharedImagePrefetcher();
  // Each batch stands on its own: a later batch does not cancel an earlier one. Unusable URLs are skipped.
  void prefetchURLs(const std::vector<std::string>& urls);
  // Prefetches not finished yet.
  std::size_t pendingCount() const { return pending_.load(); }

 private:
  ImagePrefetcher() = default;
  std::atomic<std::size_t> pending_{0};
};

}  // namespace imagecache
