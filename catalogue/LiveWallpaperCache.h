#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Progress.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/net/DownloadSession.h"

namespace tesvane {

// Downloads the videos of live wallpapers into the Documents folder, one file a video named after the last
// path component of its URL. At most N downloads run at once (remote "load_threads"); a new request pauses
// the oldest running one, which continues from its resume data when asked for again or when a slot frees.
//
// Every caller gets one answer: the file, or none when the download failed. Callers asking for a video
// already on its way wait on the same download.
class LiveWallpaperCache : public net::DownloadSessionDelegate,
                           public std::enable_shared_from_this<LiveWallpaperCache> {
 public:
  // The progress of the download (session queue).
  using ProgressBlock = std::function<void(const foundation::Progress&)>;
  // The local file URL; none when the video could not be had. Main queue, or the caller's thread for a
  // video already there (or a request that cannot name a file).
  using ReturnBlock = std::function<void(const std::optional<foundation::Url>&)>;
  using ThreadCount = std::function<std::int64_t()>;

  // N comes from the catalogue's loadThreadCount.
  LiveWallpaperCache();
  explicit LiveWallpaperCache(ThreadCount loadThreadCount);

  // Creates the download session, the lists and the gate; runs once (the first request runs it).
  void config();
  // Removes, on a global queue, the unfinished downloads of earlier launches that cannot be continued,
  // whether or not a video is asked for in this one. The first request waits for it.
  void sweepAtLaunch();
  bool isFileExist(const std::string& fileName) const;
  void getFileFromUrl(const std::optional<foundation::Url>& url, ProgressBlock progressBlock,
                      ReturnBlock returnBlock);
  // The download itself (getFileFromUrl decides whether one is needed).
  void loadLiveWallpaper(const foundation::Url& url, ProgressBlock progressBlock, ReturnBlock returnBlock);

  void didWriteData(net::DownloadSession& session, const std::shared_ptr<net::DownloadTask>& task,
                    std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                    std::int64_t totalBytesExpectedToWrite) override;
  void didFinishDownloadingToURL(net::DownloadSession& session,
                                 const std::shared_ptr<net::DownloadTask>& task,
                                 const std::string& location) override;

  std::shared_ptr<net::DownloadTask> downloadTask() const;
  void setDownloadTask(std::shared_ptr<net::DownloadTask> task);
  // Paused downloads' resume data, oldest pause first.
  std::vector<std::shared_ptr<foundation::Data>> tasks() const;
  void setTasks(std::vector<std::shared_ptr<foundation::Data>> tasks);
  // Running downloads, newest first.
  std::vector<std::shared_ptr<net::DownloadTask>> activeTasks() const;
  void setActiveTasks(std::vector<std::shared_ptr<net::DownloadTask>> tasks);
  std::shared_ptr<net::DownloadSession> manager() const;
  // N once configured (0 before).
  std::int64_t threadCount() const;

  // The file name a video URL is kept under: its last path component, when that names a file inside the
  // Documents folder (no separators, not "." or "..").
  static std::optional<std::string> fileNameForUrl(const foundation::Url& url);
  // The file name a task or a piece of resume data is tagged with ("" when untagged).
  static std::string tagOf(const std::shared_ptr<const void>& object);

 private:
  struct Waiter {
    ProgressBlock progress;
    ReturnBlock done;
  };
  struct Pending {
    foundation::Url url;
    std::vector<Waiter> waiters;
  };

  // Adds the caller to the file's waiters; false when the file already had some.
  bool addWaiter(const std::string& name, const foundation::Url& url, Waiter waiter);
  // The same, with `mutex_` already held.
  bool waitWithLockHeld(const std::string& name, const foundation::Url& url, Waiter waiter);
  // Takes a permit of the gate, then loads; no thread ever blocks on the gate.
  void load(const foundation::Url& url, const std::string& name);
  void loadWithPermit(const foundation::Url& url, const std::string& name);
  void acquirePermit(std::function<void()> work);
  void returnPermit();
  void downloadEnded(const std::string& name, const std::shared_ptr<net::DownloadTask>& task,
                     const std::optional<std::string>& path, const std::optional<foundation::Error>& error);
  void resumePausedIfRoom();
  void forwardProgress(const std::string& name, const foundation::Progress& progress);
  std::string documentsPath(const std::string& name) const;
  // Once per cache; a second caller waits until the first has finished.
  void sweepLeftovers();

  ThreadCount loadThreadCount_;
  std::once_flag configured_;
  std::once_flag swept_;

  mutable std::mutex mutex_;
  std::int64_t n_ = 0;
  std::shared_ptr<net::DownloadSession> manager_;
  std::shared_ptr<net::DownloadTask> downloadTask_;
  std::vector<std::shared_ptr<foundation::Data>> tasks_;
  std::vector<std::shared_ptr<net::DownloadTask>> activeTasks_;
  std::map<std::string, Pending> waiting_;
  // Tasks cancelled to make room: their end is a pause, not a failure.
  std::set<const net::DownloadTask*> pausing_;
  // Files paused, in pause order, to continue when a slot frees.
  std::deque<std::string> paused_;

  std::mutex gateMutex_;
  std::int64_t permits_ = 0;
  std::deque<std::function<void()>> gateQueue_;
};

}  // namespace tesvane
