/*
 * Downloads live-wallpaper videos into Documents under their URL's last path component and answers
 * every caller once. getFileFromUrl checks the name, configures once, then joins a running
 * download or returns an existing file; otherwise loadLiveWallpaper registers the caller in
 * `waiting_` and `load` takes a permit from a non-blocking gate of N. loadWithPermit starts or
 * resumes a task at the front of `activeTasks_` and, when N already run, cancels the back one for
 * resume data. downloadEnded answers the waiters or keeps them through a pause, then
 * resumePausedIfRoom restarts a paused file. `mutex_` guards the lists; `gateMutex_` guards only
 * the permits.
 */
#include "catalogue/LiveWallpaperCache.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/net/NetError.h"

namespace tesvane {

namespace {

// The file name a task or a piece of resume data stands for.
struct Tag {
  std::string fileName;
};

// The name is stored as an associated object on the task or data, so tagOf recovers it from the
// pointer alone.
void tag(const std::shared_ptr<const void>& object, const std::string& name) {
  setAssociatedObject(object, std::make_shared<Tag>(Tag{name}));
}

template <typename T>
typename std::vector<std::shared_ptr<T>>::iterator firstTagged(std::vector<std::shared_ptr<T>>& list,
                                                               const std::string& name) {
  // First match only; the erase-before-push in the pause and failure paths keeps one resume-data
  // entry per name.
  return std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<T>& item) {
    return LiveWallpaperCache::tagOf(item) == name;
  });
}

// A name that can only mean a file directly inside the Documents folder.
bool isPlainName(const std::string& name) {
  // Rejects separators, "." and ".." and embedded NULs, so the joined path stays directly inside
  // Documents; "clip.mp4" passes, "a/b.mp4" does not.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

LiveWallpaperCache::LiveWallpaperCache()
    : LiveWallpaperCache([] { return DataParseSingleton::sharedManager()->loadThreadCount(); }) {}

LiveWallpaperCache::LiveWallpaperCache(ThreadCount loadThreadCount)
    : loadThreadCount_(std::move(loadThreadCount)) {}

std::string LiveWallpaperCache::tagOf(const std::shared_ptr<const void>& object) {
  // An untagged or null object yields "", which never equals a real file name because isPlainName
  // refuses empty names.
  if (!object) return "";
  auto found = std::static_pointer_cast<Tag>(associatedObject(object));
  return found ? found->fileName : "";
}

std::optional<std::string> LiveWallpaperCache::fileNameForUrl(const foundation::Url& url) {
  std::string name = url.lastPathComponent();
  if (!isPlainName(name)) return std::nullopt;
  return name;
}

void LiveWallpaperCache::config() {
  std::call_once(configured_, [this] {
    // With no count source the remote default is used; a non-positive result such as 0 or -3 is
    // clamped to 1 so the gate has at least one permit.
    std::int64_t n = loadThreadCount_ ? loadThreadCount_() : FirRemoteConfigConstants::load_threads_default();
    if (n < 1) {
      foundation::print("live videos: load_threads " + std::to_string(n) + " makes no sense; using 1");
      n = 1;
    }
    // Never alongside a download of this launch: the sweep would take its part file for an orphan.
    sweepLeftovers();
    net::DownloadSessionConfiguration configuration;
    configuration.allowsCellularAccess = true;
    configuration.HTTPMaximumConnectionsPerHost = static_cast<long>(n);
    // The session holds the delegate weakly, so the cache's owner, not the session, keeps it
    // alive.
    std::weak_ptr<net::DownloadSessionDelegate> delegate = weak_from_this();
    auto session = net::DownloadSession::sessionWithConfiguration(configuration, delegate);
    {
      std::lock_guard lock(mutex_);
      n_ = n;
      manager_ = std::move(session);
      // Lists start empty at configuration; anything set through setTasks or setActiveTasks before
      // config is discarded here.
      tasks_.clear();
      activeTasks_.clear();
    }
    std::lock_guard gate(gateMutex_);
    // The gate opens with N permits only after the session exists; before that any acquirePermit
    // queues its work.
    permits_ = n;
  });
}

void LiveWallpaperCache::sweepAtLaunch() {
  std::weak_ptr<LiveWallpaperCache> weak = weak_from_this();
  // Runs off the caller's thread; if the cache is gone by then, nothing is swept.
  foundation::DispatchQueue::global().async([weak] {
    if (auto self = weak.lock()) self->sweepLeftovers();
  });
}

void LiveWallpaperCache::sweepLeftovers() {
  // Parts an earlier launch left: those with resume data are continued when their video is asked for.
  std::call_once(swept_, [] { net::DownloadSession::sweepPartials(); });
}

std::string LiveWallpaperCache::documentsPath(const std::string& name) const {
  return foundation::FileManager::defaultManager().documentsDirectory() + "/" + name;
}

bool LiveWallpaperCache::isFileExist(const std::string& fileName) const {
  if (!isPlainName(fileName)) return false;
  return foundation::FileManager::defaultManager().fileExistsAtPath(documentsPath(fileName));
}

bool LiveWallpaperCache::addWaiter(const std::string& name, const foundation::Url& url, Waiter waiter) {
  std::lock_guard lock(mutex_);
  return waitWithLockHeld(name, url, std::move(waiter));
}

bool LiveWallpaperCache::waitWithLockHeld(const std::string& name, const foundation::Url& url,
                                          Waiter waiter) {
  // The first waiter for a name creates its Pending with the URL that resumePausedIfRoom later
  // restarts from; later waiters only append.
  auto found = waiting_.find(name);
  if (found != waiting_.end()) {
    found->second.waiters.push_back(std::move(waiter));
    return false;
  }
  waiting_.emplace(name, Pending{url, {std::move(waiter)}});
  return true;
}

void LiveWallpaperCache::getFileFromUrl(const std::optional<foundation::Url>& url,
                                        ProgressBlock progressBlock, ReturnBlock returnBlock) {
  // A missing URL is answered at once with none, on the caller's thread.
  if (!url) {
    if (returnBlock) returnBlock(std::nullopt);
    return;
  }
  auto name = fileNameForUrl(*url);
  if (!name) {
    foundation::print("live videos: " + url->absoluteString() + " names no file; not downloaded");
    if (returnBlock) returnBlock(std::nullopt);
    return;
  }
  config();
  {
    // Checked and joined under one lock: a download ending in between would leave this caller unanswered.
    std::lock_guard lock(mutex_);
    if (firstTagged(activeTasks_, *name) != activeTasks_.end()) {
      // The running download serves this caller too.
      waitWithLockHeld(*name, *url, Waiter{std::move(progressBlock), std::move(returnBlock)});
      return;
    }
  }
  if (isFileExist(*name)) {
    if (returnBlock) returnBlock(foundation::Url::fileURL(documentsPath(*name)));
    return;
  }
  // No running task and no file: loadLiveWallpaper registers this caller and starts or resumes the
  // download.
  loadLiveWallpaper(*url, std::move(progressBlock), std::move(returnBlock));
}

void LiveWallpaperCache::loadLiveWallpaper(const foundation::Url& url, ProgressBlock progressBlock,
                                           ReturnBlock returnBlock) {
  auto name = fileNameForUrl(url);
  if (!name) {
    if (returnBlock) returnBlock(std::nullopt);
    return;
  }
  config();
  // The return value is ignored: load runs even when others already wait, and loadWithPermit then
  // skips a name already running.
  addWaiter(*name, url, Waiter{std::move(progressBlock), std::move(returnBlock)});
  load(url, *name);
}

void LiveWallpaperCache::load(const foundation::Url& url, const std::string& name) {
  std::weak_ptr<LiveWallpaperCache> weak = weak_from_this();
  // The queued work holds only a weak pointer, so a load for a destroyed cache does nothing.
  acquirePermit([weak, url, name] {
    if (auto self = weak.lock()) self->loadWithPermit(url, name);
  });
}

void LiveWallpaperCache::acquirePermit(std::function<void()> work) {
  {
    std::lock_guard lock(gateMutex_);
    // No thread blocks: with no permit the work is queued and later runs on the thread that
    // returns one.
    if (permits_ <= 0) {
      gateQueue_.push_back(std::move(work));
      return;
    }
    --permits_;
  }
  // Runs outside gateMutex_, since the work may itself return a permit and re-enter the gate.
  work();
}

void LiveWallpaperCache::returnPermit() {
  std::function<void()> next;
  {
    std::lock_guard lock(gateMutex_);
    if (gateQueue_.empty()) {
      // The count rises only when nobody is queued; otherwise the permit is handed over without
      // being counted twice.
      ++permits_;
      return;
    }
    // The permit passes straight to the load that waited longest.
    next = std::move(gateQueue_.front());
    gateQueue_.pop_front();
  }
  next();
}

void LiveWallpaperCache::loadWithPermit(const foundation::Url& url, const std::string& name) {
  std::weak_ptr<LiveWallpaperCache> weak = weak_from_this();
  // The completion handler is built before the task exists; it reads the task from this holder,
  // filled once the task is made.
  auto holder = std::make_shared<std::weak_ptr<net::DownloadTask>>();
  auto progress = [weak, name](const foundation::Progress& p) {
    if (auto self = weak.lock()) self->forwardProgress(name, p);
  };
  auto destination = [weak, name](const std::string&, const net::Response&) -> std::string {
    // Stored under the URL's name, whatever the server suggests: lookups go by that name.
    auto self = weak.lock();
    return self ? self->documentsPath(name) : std::string();
  };
  auto completion = [weak, name, holder](std::optional<net::Response>, std::optional<std::string> path,
                                         std::optional<foundation::Error> error) {
    if (auto self = weak.lock()) self->downloadEnded(name, holder->lock(), path, error);
  };

  std::shared_ptr<net::DownloadTask> task;
  std::shared_ptr<net::DownloadTask> oldest;
  {
    std::lock_guard lock(mutex_);
    if (firstTagged(activeTasks_, name) != activeTasks_.end()) {
      foundation::print(name);
      task = nullptr;
    } else {
      // A name being started is no longer paused, so resumePausedIfRoom will not restart it again.
      std::erase(paused_, name);
      // Resume data from a pause or failure in this launch comes first, then data the session
      // stored from an earlier launch, then a fresh request.
      auto data = firstTagged(tasks_, name);
      if (data != tasks_.end()) {
        task = manager_->downloadTaskWithResumeData(**data, progress, destination, completion);
        tasks_.erase(data);
      } else if (auto stored = net::DownloadSession::storedResumeData(url.absoluteString())) {
        // Cut off in an earlier launch.
        task = manager_->downloadTaskWithResumeData(*stored, progress, destination, completion);
      }
      if (!task) {
        net::Request request;
        request.url = url.absoluteString();
        task = manager_->downloadTaskWithRequest(request, progress, destination, completion);
      }
      *holder = task;
      // Tagged before it enters activeTasks_, so lookups by name find it at once.
      tag(task, name);
      downloadTask_ = task;
      // With N=2 and [b, a] running, starting c evicts a, the back and oldest start, leaving [c,
      // b]; a's name joins paused_ only once.
      if (static_cast<std::int64_t>(activeTasks_.size()) >= n_ && !activeTasks_.empty()) {
        oldest = activeTasks_.back();
        activeTasks_.pop_back();
        pausing_.insert(oldest.get());
        const std::string oldName = tagOf(oldest);
        if (std::find(paused_.begin(), paused_.end(), oldName) == paused_.end()) paused_.push_back(oldName);
      }
      activeTasks_.insert(activeTasks_.begin(), task);
    }
  }
  if (!task) {
    returnPermit();
    return;
  }
  // Resumed outside the lock, since the completion may run on the session's queue and take mutex_.
  task->resume();
  // Without an eviction the permit goes back now; with one it is held until the evicted task's
  // resume data has arrived.
  if (!oldest) {
    returnPermit();
    return;
  }
  const std::string oldName = tagOf(oldest);
  oldest->cancelByProducingResumeData([weak, oldName](std::optional<foundation::Data> data) {
    auto self = weak.lock();
    if (!self) return;
    if (data) {
      auto entry = std::make_shared<foundation::Data>(std::move(*data));
      tag(entry, oldName);
      std::lock_guard lock(self->mutex_);
      // Older data for the same name is dropped first, keeping one piece of resume data per file.
      std::erase_if(self->tasks_, [&](const auto& d) { return tagOf(d) == oldName; });
      self->tasks_.push_back(std::move(entry));
    }
    self->returnPermit();
  });
}

void LiveWallpaperCache::forwardProgress(const std::string& name, const foundation::Progress& progress) {
  std::vector<ProgressBlock> blocks;
  {
    std::lock_guard lock(mutex_);
    auto found = waiting_.find(name);
    if (found == waiting_.end()) return;
    // Blocks are copied under the lock and called after it is released, so a progress block may
    // call back into the cache.
    for (const auto& w : found->second.waiters) {
      if (w.progress) blocks.push_back(w.progress);
    }
  }
  for (auto& b : blocks) b(progress);
}

void LiveWallpaperCache::downloadEnded(const std::string& name,
                                       const std::shared_ptr<net::DownloadTask>& task,
                                       const std::optional<std::string>& path,
                                       const std::optional<foundation::Error>& error) {
  std::vector<Waiter> answered;
  {
    std::lock_guard lock(mutex_);
    const bool wasPaused = task && pausing_.erase(task.get()) > 0;
    if (task) std::erase(activeTasks_, task);
    // Only a cancellation this cache made for room counts as a pause; any other error answers the
    // waiters with none.
    if (!path && wasPaused && error && error->code == net::URLErrorCancelled) {
      // Paused to make room: its callers keep waiting for it to continue.
      return;
    }
    // Success drops leftover resume data for the name so no later load resumes from it.
    if (path) {
      auto data = firstTagged(tasks_, name);
      if (data != tasks_.end()) tasks_.erase(data);
    } else {
      foundation::print("live videos: download of " + name +
                        " failed: " + (error ? error->localizedDescription : std::string("no file")));
      // Cut off part-way: the next request continues from what arrived.
      if (auto data = task ? task->resumeData() : std::nullopt) {
        auto entry = std::make_shared<foundation::Data>(std::move(*data));
        tag(entry, name);
        std::erase_if(tasks_, [&](const auto& d) { return tagOf(d) == name; });
        tasks_.push_back(std::move(entry));
      }
    }
    std::erase(paused_, name);
    auto found = waiting_.find(name);
    if (found != waiting_.end()) {
      // Every waiter is answered at once, outside the lock, each with the same file URL or none.
      answered = std::move(found->second.waiters);
      waiting_.erase(found);
    }
  }
  std::optional<foundation::Url> file;
  if (path) file = foundation::Url::fileURL(*path);
  for (auto& w : answered) {
    if (w.done) w.done(file);
  }
  // The ended task freed a slot, so a paused file that is still wanted may restart.
  resumePausedIfRoom();
}

void LiveWallpaperCache::resumePausedIfRoom() {
  std::optional<foundation::Url> url;
  std::string name;
  {
    std::lock_guard lock(mutex_);
    // Paused names with no waiters left, or already running again, are dropped from the queue; the
    // first still wanted restarts through the gate.
    while (!paused_.empty() && static_cast<std::int64_t>(activeTasks_.size()) < n_) {
      name = paused_.front();
      paused_.pop_front();
      auto found = waiting_.find(name);
      if (found != waiting_.end() && !found->second.waiters.empty() &&
          firstTagged(activeTasks_, name) == activeTasks_.end()) {
        url = found->second.url;
        break;
      }
    }
  }
  if (url) load(*url, name);
}

void LiveWallpaperCache::didWriteData(net::DownloadSession&, const std::shared_ptr<net::DownloadTask>& task,
                                      std::int64_t, std::int64_t totalBytesWritten,
                                      std::int64_t totalBytesExpectedToWrite) {
  // An expected size of 0 or unknown reports 0.0 rather than dividing; 512 of 2048 bytes logs
  // 0.250000.
  const double fraction = totalBytesExpectedToWrite > 0 ? static_cast<double>(totalBytesWritten) /
                                                              static_cast<double>(totalBytesExpectedToWrite)
                                                        : 0.0;
  char line[64];
  std::snprintf(line, sizeof line, "%f", fraction);
  foundation::print("download: " + tagOf(task) + " progress: " + line);
  foundation::DispatchQueue::main().async([] {});
}

void LiveWallpaperCache::didFinishDownloadingToURL(net::DownloadSession&,
                                                   const std::shared_ptr<net::DownloadTask>&,
                                                   const std::string&) {
  foundation::print("finish download");
}

std::shared_ptr<net::DownloadTask> LiveWallpaperCache::downloadTask() const {
  std::lock_guard lock(mutex_);
  return downloadTask_;
}

void LiveWallpaperCache::setDownloadTask(std::shared_ptr<net::DownloadTask> task) {
  std::lock_guard lock(mutex_);
  downloadTask_ = std::move(task);
}

std::vector<std::shared_ptr<foundation::Data>> LiveWallpaperCache::tasks() const {
  std::lock_guard lock(mutex_);
  return tasks_;
}

void LiveWallpaperCache::setTasks(std::vector<std::shared_ptr<foundation::Data>> tasks) {
  std::lock_guard lock(mutex_);
  tasks_ = std::move(tasks);
}

std::vector<std::shared_ptr<net::DownloadTask>> LiveWallpaperCache::activeTasks() const {
  std::lock_guard lock(mutex_);
  return activeTasks_;
}

void LiveWallpaperCache::setActiveTasks(std::vector<std::shared_ptr<net::DownloadTask>> tasks) {
  std::lock_guard lock(mutex_);
  activeTasks_ = std::move(tasks);
}

std::shared_ptr<net::DownloadSession> LiveWallpaperCache::manager() const {
  std::lock_guard lock(mutex_);
  return manager_;
}

std::int64_t LiveWallpaperCache::threadCount() const {
  std::lock_guard lock(mutex_);
  return n_;
}

}  // namespace tesvane
