#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace net {

class DownloadSession;
class DownloadTask;

// What a download session tells its delegate, on the session's queue. Held weakly by the session.
class DownloadSessionDelegate {
 public:
  virtual ~DownloadSessionDelegate() = default;
  // `totalBytesExpectedToWrite` is -1 when the server did not say.
  virtual void didWriteData(DownloadSession& /*session*/, const std::shared_ptr<DownloadTask>& /*task*/,
                            std::int64_t /*bytesWritten*/, std::int64_t /*totalBytesWritten*/,
                            std::int64_t /*totalBytesExpectedToWrite*/) {}
  // The whole body is in `location`, a temporary file that is moved or removed right after this call.
  virtual void didFinishDownloadingToURL(DownloadSession& /*session*/,
                                         const std::shared_ptr<DownloadTask>& /*task*/,
                                         const std::string& /*location*/) {}
};

}  // namespace net
