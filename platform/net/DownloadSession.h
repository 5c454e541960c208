#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/DownloadSessionDelegate.h"
#include "platform/net/DownloadTask.h"

namespace net {

struct DownloadSessionConfiguration {
  // Recorded; a Linux host has no cellular link to refuse.
  bool allowsCellularAccess = true;
  // Transfers to one host (scheme, host and port) running at once; the rest wait in the order they were
  // resumed. Values below 1 count as 1.
  long HTTPMaximumConnectionsPerHost = 6;
  // Seconds without a byte before a transfer fails with a time-out.
  double timeoutIntervalForRequest = 60;
  // Seconds a whole transfer may take.
  double timeoutIntervalForResource = 7 * 24 * 3600.0;
};

// Download tasks on the shared HttpClient's network thread: bodies stream to files, progress and the
// delegate run on the session's serial queue, completions on main.
class DownloadSession : public std::enable_shared_from_this<DownloadSession> {
 public:
  using Configuration = DownloadSessionConfiguration;

  static std::shared_ptr<DownloadSession> sessionWithConfiguration(
      Configuration configuration, std::weak_ptr<DownloadSessionDelegate> delegate = {});

  std::shared_ptr<DownloadTask> downloadTaskWithRequest(Request request, DownloadTask::ProgressBlock progress,
                                                        DownloadTask::DestinationBlock destination,
                                                        DownloadTask::CompletionHandler completion);
  // None when the data is not resume data of this kind (the caller starts over with a request).
  std::shared_ptr<DownloadTask> downloadTaskWithResumeData(const foundation::Data& resumeData,
                                                           DownloadTask::ProgressBlock progress,
                                                           DownloadTask::DestinationBlock destination,
                                                           DownloadTask::CompletionHandler completion);
  // The URL a piece of resume data continues; none when it is not readable.
  static std::optional<std::string> urlOfResumeData(const foundation::Data& resumeData);

  const Configuration& configuration() const { return configuration_; }
  foundation::DispatchQueue& delegateQueue() const { return *queue_; }
  std::shared_ptr<DownloadSessionDelegate> delegate() const { return delegate_.lock(); }

  // Where partial bodies are kept: tmp/Downloads of the device home. Each part the server can continue
  // has its resume data beside it ("<part>.resume"), so a later launch continues it by range.
  static std::string partialDirectory();
  // Resume data kept on disk for a download of this URL, continuing from what its part file holds; none
  // when there is none.
  static std::optional<foundation::Data> storedResumeData(const std::string& url);
  // Removes parts that no kept resume data names, and parts (with their resume data) untouched for longer
  // than `maxAgeSeconds`; answers how many files went. Run before this process starts any download.
  static std::size_t sweepPartials(double maxAgeSeconds = 24 * 3600.0);

  // Test hooks: transfers running now for a host key ("http://host:port"), and the most seen at once.
  int runningTransfers(const std::string& hostKey) const;
  int maxRunningTransfersSeen() const;

  explicit DownloadSession(Configuration configuration, std::weak_ptr<DownloadSessionDelegate> delegate);

 private:
  friend class DownloadTask;
  void enqueue(const std::shared_ptr<DownloadTask>& task);
  // The task stopped using its slot (ended, or cancelled while waiting).
  void releaseSlot(const std::string& hostKey);
  void dropWaiting(const DownloadTask* task);

  struct Host {
    int running = 0;
    std::deque<std::shared_ptr<DownloadTask>> waiting;
  };
  const Configuration configuration_;
  std::weak_ptr<DownloadSessionDelegate> delegate_;
  std::shared_ptr<foundation::DispatchQueue> queue_;
  mutable std::mutex mutex_;
  std::map<std::string, Host> hosts_;
  int maxSeen_ = 0;
};

}  // namespace net
