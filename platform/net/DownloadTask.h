#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Progress.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Request.h"
#include "platform/net/Response.h"

namespace net {

class DownloadSession;

// One download into a file, made by a DownloadSession; nothing happens before `resume()`.
//
// The body goes to a partial file in the home's tmp/Downloads. Only a complete body (every announced byte,
// a 2xx status) reaches `destination` and the completion with a path; a truncated or refused one ends with
// an error. A transfer stopped part-way (cancelled with resume data, or cut off) keeps its partial file when
// the server named a validator (ETag or Last-Modified) and accepts byte ranges, so it can continue later.
class DownloadTask : public std::enable_shared_from_this<DownloadTask> {
 public:
  enum class State { Suspended, Running, Canceling, Completed };
  // Bytes so far and the total (<= 0 when unknown). Session queue.
  using ProgressBlock = std::function<void(const foundation::Progress&)>;
  // The temporary file and the answer -> the path the file is moved to (an existing file there is replaced).
  // Session queue.
  using DestinationBlock = std::function<std::string(const std::string& temporaryPath, const Response&)>;
  // Main queue, once: the answer (when one came), the final path (success only) or the error.
  using CompletionHandler = std::function<void(std::optional<Response>, std::optional<std::string> filePath,
                                               std::optional<foundation::Error>)>;
  // Session queue, exactly once.
  using ResumeDataHandler = std::function<void(std::optional<foundation::Data>)>;

  std::uint64_t taskIdentifier() const { return identifier_; }
  const Request& originalRequest() const { return original_; }
  State state() const;
  std::optional<Response> response() const;
  std::int64_t countOfBytesReceived() const;
  // -1 while unknown.
  std::int64_t countOfBytesExpectedToReceive() const;
  foundation::Progress progress() const;

  // Starts the transfer, or queues it behind the host's running ones. Later calls do nothing.
  void resume();
  // Stops the transfer; the completion runs with the cancelled error.
  void cancel();
  // Stops the transfer and hands over what is needed to continue it (none when it cannot continue: no
  // validator, no byte ranges, or already finished). The handler runs exactly once, then the completion
  // runs with the cancelled error (unless the task had already ended).
  void cancelByProducingResumeData(ResumeDataHandler handler);
  // After a transfer that was cut off and can continue: the resume data, as a cancel would have given.
  std::optional<foundation::Data> resumeData() const;

  // The file name a server suggests (Content-Disposition), else the URL's last path component. It is the
  // server's text, never a path: separators and dot names are refused (none).
  static std::optional<std::string> suggestedFilename(const Response& response);

  ~DownloadTask();
  DownloadTask(const DownloadTask&) = delete;
  DownloadTask& operator=(const DownloadTask&) = delete;

 private:
  friend class DownloadSession;
  DownloadTask(std::weak_ptr<DownloadSession> session, std::uint64_t identifier, Request request,
               ProgressBlock progress, DestinationBlock destination, CompletionHandler completion);

  std::string hostKey() const;
  // Session: the host has a free slot.
  void startTransfer();
  bool onHead(const Response& head);
  bool onData(const char* bytes, std::size_t size);
  void onTransferEnd(HttpClient::Result result);
  void reportProgress();
  std::optional<foundation::Data> makeResumeDataLocked() const;
  void removePartialLocked();
  // Keeps what a relaunch needs to continue by range beside the part file.
  void storeResumeDataLocked() const;
  void deliver(std::optional<Response> response, std::optional<std::string> path,
               std::optional<foundation::Error> error, ResumeDataHandler resumeHandler,
               std::optional<foundation::Data> resumeData);
  void finishSuccess(Response response, std::string partialPath, ResumeDataHandler resumeHandler);

  std::weak_ptr<DownloadSession> session_;
  const std::uint64_t identifier_;
  const Request original_;
  ProgressBlock progressBlock_;
  DestinationBlock destination_;
  CompletionHandler completion_;

  mutable std::mutex mutex_;
  State state_ = State::Suspended;
  bool transferStarted_ = false;
  bool holdsSlot_ = false;
  HttpClient::TaskId transfer_ = 0;
  std::optional<Response> response_;
  // Where the body goes and what is known to continue it.
  std::string partialName_;
  std::int64_t offset_ = 0;
  std::int64_t received_ = 0;
  std::int64_t expected_ = -1;
  std::int64_t reported_ = 0;
  bool reportPending_ = false;
  std::string etag_;
  std::string lastModified_;
  bool acceptsRanges_ = false;
  std::FILE* file_ = nullptr;
  std::optional<long> refusedStatus_;
  bool badRange_ = false;
  bool writeFailed_ = false;
  bool cancelRequested_ = false;
  bool wantsResumeData_ = false;
  ResumeDataHandler resumeHandler_;
  std::optional<foundation::Data> startedFrom_;
  std::optional<foundation::Data> failureResumeData_;
};

}  // namespace net
