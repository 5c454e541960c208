/*
 * Downloads bodies into part files in one temporary folder and can continue them later, even after
 * a new launch. DownloadSession creates tasks, limits running transfers per host key with a
 * waiting queue per host, and reads or sweeps the resume files left on disk. A task moves from
 * resume to enqueue to startTransfer, which opens or continues its part file and streams through
 * HttpClient, then to onHead and repeated onData calls, and finally to onTransferEnd.
 * onTransferEnd decides the outcome, releases the host slot, and hands off to finishSuccess or
 * deliver. Resume data is JSON with url, file, offset, total and validators, stored beside the
 * part file as "<name>.resume". Delegate calls and resume handlers run on the session's delegate
 * queue, while completion handlers run on the main queue, at most once.
 */
#include "platform/net/DownloadSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Url.h"
#include "platform/net/NetError.h"

namespace net {

namespace {

// Process-wide and atomic, so tasks made on different threads get distinct identifiers starting at
// 1.
std::atomic<std::uint64_t> gNextTaskId{1};

constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
constexpr long kFileWriteOutOfSpaceError = 640;
constexpr long kFileWriteUnknownError = 512;

foundation::Error cancelledError() { return urlError(URLErrorCancelled, "cancelled"); }

// A name that can only mean a file inside one folder.
bool isPlainFileName(const std::string& name) {
  // Rejects empty names, dot names, both kinds of slash and NUL, so the name joined to the partial
  // folder stays inside it; "../x" fails on the '/'.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string partialPathOf(const std::string& name) {
  return DownloadSession::partialDirectory() + "/" + name;
}

constexpr const char* kResumeSuffix = ".resume";

std::string resumePathOf(const std::string& name) { return partialPathOf(name) + kResumeSuffix; }

// "bytes a-b/total" -> (a, total or -1).
std::optional<std::pair<std::int64_t, std::int64_t>> parseContentRange(const std::string& text) {
  if (!text.starts_with("bytes ")) return std::nullopt;
  std::string_view s(text);
  s.remove_prefix(6);
  auto dash = s.find('-');
  auto slash = s.find('/');
  // The dash must come before the slash, so "bytes 5/10-20" is rejected.
  if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) return std::nullopt;
  std::int64_t first = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + dash, first);
  if (ec != std::errc() || p != s.data() + dash) return std::nullopt;
  std::string_view totalText = s.substr(slash + 1);
  std::int64_t total = -1;
  if (totalText != "*") {
    auto [q, ec2] = std::from_chars(totalText.data(), totalText.data() + totalText.size(), total);
    if (ec2 != std::errc() || q != totalText.data() + totalText.size()) return std::nullopt;
  }
  return std::make_pair(first, total);
}

std::int64_t contentLength(const Response& head) {
  auto text = head.header("Content-Length");
  if (!text) return -1;
  std::int64_t n = -1;
  auto [p, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
  // -1 means the length is unknown. A missing header, trailing text or a negative number all give
  // -1.
  return ec == std::errc() && p == text->data() + text->size() && n >= 0 ? n : -1;
}

struct ResumeState {
  std::string url;
  std::string partialName;
  std::int64_t offset = 0;
  std::int64_t total = -1;
  std::string etag;
  std::string lastModified;
};

std::optional<ResumeState> decodeResumeData(const foundation::Data& data) {
  auto parsed = foundation::Value::fromJson(std::string(data.begin(), data.end()));
  // Data that is not JSON, or JSON that is not an object, cannot be resumed.
  if (!parsed.value || !parsed.value->isDictionary()) return std::nullopt;
  const foundation::Value& v = *parsed.value;
  ResumeState s;
  // A missing or non-string field reads as an empty string and is then judged by the checks below.
  auto text = [&](const char* key) -> std::string {
    const auto* f = v.find(key);
    return f && f->isString() ? f->string() : std::string();
  };
  s.url = text("url");
  s.partialName = text("file");
  s.etag = text("etag");
  s.lastModified = text("lastModified");
  const auto* offset = v.find("offset");
  const auto* total = v.find("total");
  auto url = foundation::Url::parse(s.url);
  auto scheme = url ? url->scheme() : std::nullopt;
  // Only http and https URLs are continued.
  if (!scheme || (*scheme != "http" && *scheme != "https")) return std::nullopt;
  // Resume data may have been stored and read back: it names a file only inside the partial folder.
  if (!isPlainFileName(s.partialName) || !offset || !offset->exactInt64() || *offset->exactInt64() < 0) {
    return std::nullopt;
  }
  // At least one validator is required because startTransfer sends it as If-Range; without one,
  // the server could not tell a changed file from the stored prefix.
  if (s.etag.empty() && s.lastModified.empty()) return std::nullopt;
  s.offset = *offset->exactInt64();
  // A missing or non-integer total means the length is unknown (-1).
  s.total = total && total->exactInt64() ? *total->exactInt64() : -1;
  return s;
}

std::string hostKeyOf(const std::string& url) {
  auto parsed = foundation::Url::parse(url);
  if (!parsed) return url;
  std::string key = parsed->scheme().value_or("") + "://" + parsed->host().value_or("");
  if (auto port = parsed->port()) key += ":" + std::to_string(*port);
  return key;
}

// Moves a finished body to where the caller wants it; an existing file there is replaced in one step.
std::optional<foundation::Error> placeFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::path target(to);
  // An error from create_directories is ignored here; if the folder is still missing, rename fails
  // and reports it.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // On POSIX, rename replaces an existing target in one step but fails across file systems, and
  // that case becomes the error below.
  if (std::rename(from.c_str(), to.c_str()) == 0) return std::nullopt;
  return foundation::Error{kCocoaErrorDomain, kFileWriteUnknownError,
                           "The downloaded file could not be moved to " + to + "."};
}

}  // namespace

// ---- DownloadSession -------------------------------------------------------------------------------------

std::shared_ptr<DownloadSession> DownloadSession::sessionWithConfiguration(
    Configuration configuration, std::weak_ptr<DownloadSessionDelegate> delegate) {
  // The session is created through a shared_ptr because each task keeps weak_from_this() to reach
  // it.
  return std::make_shared<DownloadSession>(configuration, std::move(delegate));
}

DownloadSession::DownloadSession(Configuration configuration, std::weak_ptr<DownloadSessionDelegate> delegate)
    : configuration_(configuration),
      delegate_(std::move(delegate)),
      queue_(foundation::DispatchQueue::serial("DownloadSession")) {
  // The shared client must not cap a host lower than this session allows.
  HttpClient& client = HttpClient::shared();
  HttpClient::Configuration c = client.configuration();
  // Values below 1 are treated as 1, the same floor that enqueue uses.
  const long wanted = std::max(1L, configuration_.HTTPMaximumConnectionsPerHost);
  // The shared limits are only ever raised: with a client limit of 4 per host and a session limit
  // of 6, both the per-host limit and the total become at least 6.
  if (c.maxConnectionsPerHost < wanted) {
    c.maxConnectionsPerHost = wanted;
    c.maxConnections = std::max(c.maxConnections, wanted);
    client.configure(c);
  }
}

std::string DownloadSession::partialDirectory() {
  // One folder for all sessions, so storedResumeData and sweepPartials also see files from earlier
  // launches.
  return foundation::FileManager::defaultManager().temporaryDirectory() + "/Downloads";
}

std::shared_ptr<DownloadTask> DownloadSession::downloadTaskWithRequest(
    Request request, DownloadTask::ProgressBlock progress, DownloadTask::DestinationBlock destination,
    DownloadTask::CompletionHandler completion) {
  // The request's own idle timeout wins when it is positive; the total timeout is raised to at
  // least the resource timeout.
  if (request.idleTimeout <= 0) request.idleTimeout = configuration_.timeoutIntervalForRequest;
  request.timeout = std::max(request.timeout, configuration_.timeoutIntervalForResource);
  // Nothing is sent yet; the transfer waits for resume().
  return std::shared_ptr<DownloadTask>(new DownloadTask(weak_from_this(), gNextTaskId++, std::move(request),
                                                        std::move(progress), std::move(destination),
                                                        std::move(completion)));
}

std::shared_ptr<DownloadTask> DownloadSession::downloadTaskWithResumeData(
    const foundation::Data& resumeData, DownloadTask::ProgressBlock progress,
    DownloadTask::DestinationBlock destination, DownloadTask::CompletionHandler completion) {
  auto state = decodeResumeData(resumeData);
  // Unreadable data gives no task at all, so the caller must start a new download from the URL.
  if (!state) {
    foundation::print("download: resume data not readable; starting over is up to the caller");
    return nullptr;
  }
  // Only the URL is carried over; no other part of the first request is stored in resume data.
  Request request;
  request.url = state->url;
  auto task = downloadTaskWithRequest(std::move(request), std::move(progress), std::move(destination),
                                      std::move(completion));
  // The fields are set under the task lock before the task is returned, so resume() cannot see
  // half of them.
  std::lock_guard lock(task->mutex_);
  task->partialName_ = state->partialName;
  task->offset_ = state->offset;
  // received_ starts at the offset, so progress and later resume data count the bytes already on
  // disk.
  task->received_ = state->offset;
  task->expected_ = state->total;
  task->etag_ = state->etag;
  task->lastModified_ = state->lastModified;
  task->acceptsRanges_ = true;
  // Kept so that a cancel before the transfer starts can hand back the same resume data unchanged.
  task->startedFrom_ = resumeData;
  return task;
}

std::optional<foundation::Data> DownloadSession::storedResumeData(const std::string& url) {
  auto names = foundation::FileManager::defaultManager().contentsOfDirectory(partialDirectory());
  if (!names) return std::nullopt;
  for (const auto& name : *names) {
    if (!name.ends_with(kResumeSuffix)) continue;
    auto bytes = foundation::FileManager::defaultManager().contentsAtPath(partialDirectory() + "/" + name);
    auto state = bytes ? decodeResumeData(*bytes) : std::nullopt;
    // The resume file must name its own part file ("x.part" for "x.part.resume"), so a copied or
    // renamed file is ignored.
    if (!state || state->url != url || state->partialName + kResumeSuffix != name) continue;
    // A killed process kept what it wrote, and only that: the part file's length is where to go on.
    struct stat st {};
    // The stored offset dates from the last accepted head, so the part file's current size is used
    // instead; a missing or empty part file is skipped.
    if (::stat(partialPathOf(state->partialName).c_str(), &st) != 0 || st.st_size <= 0) continue;
    foundation::Value::Dictionary d{{"url", state->url},
                                    {"file", state->partialName},
                                    {"offset", static_cast<std::int64_t>(st.st_size)},
                                    {"total", state->total},
                                    {"etag", state->etag},
                                    {"lastModified", state->lastModified}};
    // The first matching pair in directory order wins, and its offset is replaced by the part
    // file's size.
    std::string json = foundation::Value(std::move(d)).toJson();
    return foundation::Data(json.begin(), json.end());
  }
  return std::nullopt;
}

std::size_t DownloadSession::sweepPartials(double maxAgeSeconds) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  auto stale = [&](const fs::path& path) {
    std::error_code ignored;
    auto modified = fs::last_write_time(path, ignored);
    // A time that cannot be read counts as not stale, so the file is kept.
    return !ignored && std::chrono::duration<double>(now - modified).count() > maxAgeSeconds;
  };
  std::size_t removed = 0;
  auto remove = [&](const fs::path& path) {
    std::error_code ignored;
    if (fs::remove(path, ignored)) ++removed;
  };
  std::vector<fs::path> entries;
  // Entries are collected first so that removals cannot disturb the iteration. A missing folder
  // sets ec and yields no entries.
  for (const auto& entry : fs::directory_iterator(partialDirectory(), ec)) entries.push_back(entry.path());
  for (const auto& path : entries) {
    const std::string name = path.filename().string();
    if (name.ends_with(kResumeSuffix)) {
      const auto part = path.parent_path() / name.substr(0, name.size() - std::strlen(kResumeSuffix));
      // A resume file goes when its part file is missing or older than maxAgeSeconds.
      if (!fs::exists(part, ec) || stale(part)) remove(path);
      continue;
    }
    const bool named = fs::exists(path.string() + kResumeSuffix, ec);
    // A part file with no resume file beside it is removed whatever its age; one with a resume
    // file is removed only when stale.
    if (!named || stale(path)) remove(path);
  }
  if (removed > 0) {
    foundation::print("download: removed " + std::to_string(removed) +
                      " unfinished download file(s) that cannot be continued");
  }
  return removed;
}

std::optional<std::string> DownloadSession::urlOfResumeData(const foundation::Data& resumeData) {
  auto state = decodeResumeData(resumeData);
  if (!state) return std::nullopt;
  return state->url;
}

void DownloadSession::enqueue(const std::shared_ptr<DownloadTask>& task) {
  const std::string key = task->hostKey();
  const int limit = static_cast<int>(std::max(1L, configuration_.HTTPMaximumConnectionsPerHost));
  {
    std::lock_guard lock(mutex_);
    // operator[] creates the host entry on its first use.
    Host& host = hosts_[key];
    // With every slot taken, the task waits in arrival order until releaseSlot hands it a freed
    // slot.
    if (host.running >= limit) {
      host.waiting.push_back(task);
      return;
    }
    ++host.running;
    maxSeen_ = std::max(maxSeen_, host.running);
  }
  // Started outside the lock because startTransfer may call releaseSlot, which locks mutex_ again.
  task->startTransfer();
}

void DownloadSession::releaseSlot(const std::string& key) {
  std::shared_ptr<DownloadTask> next;
  {
    std::lock_guard lock(mutex_);
    Host& host = hosts_[key];
    // The check keeps the count from going below zero.
    if (host.running > 0) --host.running;
    // A freed slot passes straight to the next waiter, so running drops and rises again and the
    // count stays at the limit.
    if (!host.waiting.empty()) {
      next = std::move(host.waiting.front());
      host.waiting.pop_front();
      ++host.running;
      maxSeen_ = std::max(maxSeen_, host.running);
    }
  }
  if (next) next->startTransfer();
}

void DownloadSession::dropWaiting(const DownloadTask* task) {
  std::lock_guard lock(mutex_);
  for (auto& [key, host] : hosts_) {
    // The task is matched by pointer and removed from every host's queue, since the caller does
    // not pass its host key.
    std::erase_if(host.waiting, [&](const auto& t) { return t.get() == task; });
  }
}

int DownloadSession::runningTransfers(const std::string& hostKey) const {
  std::lock_guard lock(mutex_);
  auto it = hosts_.find(hostKey);
  // A host that has never been seen has no running transfers.
  return it == hosts_.end() ? 0 : it->second.running;
}

int DownloadSession::maxRunningTransfersSeen() const {
  std::lock_guard lock(mutex_);
  return maxSeen_;
}

// ---- DownloadTask ----------------------------------------------------------------------------------------

DownloadTask::DownloadTask(std::weak_ptr<DownloadSession> session, std::uint64_t identifier, Request request,
                           ProgressBlock progress, DestinationBlock destination, CompletionHandler completion)
    : session_(std::move(session)),
      identifier_(identifier),
      original_(std::move(request)),
      progressBlock_(std::move(progress)),
      destination_(std::move(destination)),
      completion_(std::move(completion)) {}

DownloadTask::~DownloadTask() {
  if (file_) std::fclose(file_);
}

DownloadTask::State DownloadTask::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::optional<Response> DownloadTask::response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

std::int64_t DownloadTask::countOfBytesReceived() const {
  std::lock_guard lock(mutex_);
  return received_;
}

std::int64_t DownloadTask::countOfBytesExpectedToReceive() const {
  std::lock_guard lock(mutex_);
  return expected_;
}

foundation::Progress DownloadTask::progress() const {
  std::lock_guard lock(mutex_);
  return foundation::Progress{received_, expected_};
}

std::optional<foundation::Data> DownloadTask::resumeData() const {
  std::lock_guard lock(mutex_);
  // Set only when a transfer is cut off; after a success, a refusal or a cancel it stays empty.
  return failureResumeData_;
}

std::string DownloadTask::hostKey() const { return hostKeyOf(original_.url); }

std::optional<std::string> DownloadTask::suggestedFilename(const Response& response) {
  std::string name;
  if (auto disposition = response.header("Content-Disposition")) {
    auto at = disposition->find("filename=");
    if (at != std::string::npos) {
      // The name is read up to the next ';' and surrounding quotes are removed: `attachment;
      // filename="a.zip"; x` gives "a.zip".
      name = disposition->substr(at + 9);
      name = name.substr(0, name.find(';'));
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    }
  }
  if (name.empty()) {
    // Without a usable header, the last path component of the response URL is used.
    if (auto url = foundation::Url::parse(response.url)) name = url->lastPathComponent();
  }
  // Names that could leave a folder give none.
  if (!isPlainFileName(name)) return std::nullopt;
  return name;
}

void DownloadTask::resume() {
  std::shared_ptr<DownloadSession> session = session_.lock();
  {
    std::lock_guard lock(mutex_);
    // Only a Suspended task starts, so repeated calls, or calls after a cancel or completion, do
    // nothing.
    if (state_ != State::Suspended) return;
    state_ = State::Running;
  }
  if (!session) {
    // With the session gone, the task ends with a cancelled error and no resume handler.
    deliver(std::nullopt, std::nullopt, urlError(URLErrorCancelled, "the session is gone"), nullptr,
            std::nullopt);
    return;
  }
  session->enqueue(shared_from_this());
}

void DownloadTask::startTransfer() {
  std::shared_ptr<DownloadTask> self = shared_from_this();
  // A copy is used so that the Range headers never reach original_, which hostKey and resume data
  // read.
  Request request = original_;
  std::optional<foundation::Error> openError;
  bool giveBack = false;
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Running) {
      // Cancelled while it waited; the cancel already answered.
      giveBack = true;
    } else {
      // Set before the file is opened, so onTransferEnd releases the slot even when opening fails.
      holdsSlot_ = true;
      std::error_code ec;
      std::filesystem::create_directories(DownloadSession::partialDirectory(), ec);
      bool continuing = false;
      if (offset_ > 0 && !partialName_.empty()) {
        struct stat st {};
        const std::string path = partialPathOf(partialName_);
        if (::stat(path.c_str(), &st) == 0 && st.st_size >= offset_ &&
            ::truncate(path.c_str(), offset_) == 0) {
          file_ = std::fopen(path.c_str(), "ab");
          continuing = file_ != nullptr;
        }
      }
      if (!continuing) {
        // A fresh start gets a random name unless it already has one, and its counters go back to
        // zero.
        if (partialName_.empty()) partialName_ = "download-" + foundation::UUID().uuidString() + ".part";
        offset_ = 0;
        received_ = 0;
        file_ = std::fopen(partialPathOf(partialName_).c_str(), "wb");
      } else {
        request.setHeader("Range", "bytes=" + std::to_string(offset_) + "-");
        // The ETag is preferred over Last-Modified; when the file has changed on the server, a
        // full 200 body comes back and onHead starts the file over.
        request.setHeader("If-Range", !etag_.empty() ? etag_ : lastModified_);
      }
      if (!file_) {
        openError =
            foundation::Error{kCocoaErrorDomain, kFileWriteUnknownError,
                              "The download could not be written to " + DownloadSession::partialDirectory()};
        foundation::print("download: " + openError->localizedDescription);
      } else {
        // From here, resume data comes from the live state rather than startedFrom_.
        transferStarted_ = true;
      }
    }
  }
  if (giveBack) {
    if (auto session = session_.lock()) session->releaseSlot(hostKey());
    return;
  }
  if (openError) {
    // An open failure takes the same end path, so the slot is released and the completion receives
    // the error.
    onTransferEnd({std::nullopt, openError});
    return;
  }
  HttpClient::StreamHandlers handlers;
  // The handlers hold the task strongly, keeping it alive until the stream ends.
  handlers.onResponse = [self](const Response& head) { return self->onHead(head); };
  handlers.onData = [self](const char* bytes, std::size_t size) { return self->onData(bytes, size); };
  HttpClient::TaskId id = HttpClient::shared().stream(
      std::move(request), std::move(handlers),
      [self](HttpClient::Result result) { self->onTransferEnd(std::move(result)); });
  bool cancelNow = false;
  {
    std::lock_guard lock(mutex_);
    transfer_ = id;
    // A cancel that came while transfer_ was still 0 could not stop the stream, so it is carried
    // out here.
    cancelNow = cancelRequested_;
  }
  if (cancelNow) HttpClient::shared().cancel(id);
}

bool DownloadTask::onHead(const Response& head) {
  std::lock_guard lock(mutex_);
  // Each refusal from here on sets a flag that onTransferEnd turns into an error.
  if (cancelRequested_) return false;
  response_ = head;
  if (head.statusCode < 200 || head.statusCode >= 300) {
    refusedStatus_ = head.statusCode;
    return false;
  }
  if (auto etag = head.header("ETag")) etag_ = *etag;
  if (auto modified = head.header("Last-Modified")) lastModified_ = *modified;
  auto ranges = head.header("Accept-Ranges");
  // A 206 answer counts as range support even without an Accept-Ranges header.
  acceptsRanges_ = (ranges && *ranges == "bytes") || head.statusCode == 206;
  if (head.statusCode == 206 && offset_ > 0) {
    auto range = parseContentRange(head.header("Content-Range").value_or(""));
    // The range must start where the file ends: asking for "bytes=1000-" and receiving "bytes
    // 0-499/500" sets badRange_.
    if (!range || range->first != offset_) {
      badRange_ = true;
      return false;
    }
    expected_ = range->second;
    received_ = offset_;
  } else {
    // The whole body (the file changed, or no range was asked): start the file again.
    if (offset_ > 0) {
      // Buffered bytes are flushed before the cut so that none are written beyond it later.
      if (std::fflush(file_) != 0 || ::ftruncate(::fileno(file_), 0) != 0) {
        writeFailed_ = true;
        return false;
      }
      std::fseek(file_, 0, SEEK_SET);
    }
    offset_ = 0;
    received_ = 0;
    reported_ = 0;
    // -1 when the body length is unknown, in which case any received length counts as complete.
    expected_ = contentLength(head);
  }
  // Stored after every accepted head, with that response's validators; when resume data is
  // impossible, the old resume file is removed.
  storeResumeDataLocked();
  return true;
}

bool DownloadTask::onData(const char* bytes, std::size_t size) {
  bool post = false;
  {
    std::lock_guard lock(mutex_);
    if (cancelRequested_ || !file_) return false;
    // Flushed at once: what the part file holds is what a later launch continues from.
    if (std::fwrite(bytes, 1, size, file_) != size || std::fflush(file_) != 0) {
      writeFailed_ = true;
      return false;
    }
    received_ += static_cast<std::int64_t>(size);
    // At most one progress post is pending at a time: three chunks arriving before the delegate
    // queue runs produce one report covering all of them.
    post = !std::exchange(reportPending_, true);
  }
  if (post) {
    if (auto session = session_.lock()) {
      session->delegateQueue().async([self = shared_from_this()] { self->reportProgress(); });
    }
  }
  return true;
}

void DownloadTask::reportProgress() {
  std::int64_t written, total, expected;
  {
    std::lock_guard lock(mutex_);
    reportPending_ = false;
    total = received_;
    expected = expected_;
    // reported_ is reset to 0 when the file restarts, so the written bytes count from the new
    // start.
    written = total - reported_;
    reported_ = total;
  }
  // A report with nothing new makes no callbacks.
  if (written <= 0) return;
  if (progressBlock_) progressBlock_(foundation::Progress{total, expected});
  if (auto session = session_.lock()) {
    if (auto delegate = session->delegate()) {
      delegate->didWriteData(*session, shared_from_this(), written, total, expected);
    }
  }
}

std::optional<foundation::Data> DownloadTask::makeResumeDataLocked() const {
  // No resume data without range support, a validator and a part file name.
  if (!acceptsRanges_ || (etag_.empty() && lastModified_.empty()) || partialName_.empty())
    return std::nullopt;
  foundation::Value::Dictionary d{{"url", original_.url}, {"file", partialName_},
                                  {"offset", received_},  {"total", expected_},
                                  {"etag", etag_},        {"lastModified", lastModified_}};
  std::string json = foundation::Value(std::move(d)).toJson();
  return foundation::Data(json.begin(), json.end());
}

void DownloadTask::removePartialLocked() {
  if (partialName_.empty()) return;
  // Both files are removed and errors are ignored, so a missing file is fine.
  std::remove(resumePathOf(partialName_).c_str());
  std::remove(partialPathOf(partialName_).c_str());
}

void DownloadTask::storeResumeDataLocked() const {
  auto data = makeResumeDataLocked();
  if (!data) {
    std::remove(resumePathOf(partialName_).c_str());
    return;
  }
  // A failed write is only logged; the download itself continues.
  if (auto error =
          foundation::FileManager::defaultManager().writeAtomically(*data, resumePathOf(partialName_))) {
    foundation::print("download: cannot keep the resume data of " + original_.url + ": " +
                      error->localizedDescription);
  }
}

void DownloadTask::onTransferEnd(HttpClient::Result result) {
  std::optional<foundation::Error> error = result.error;
  std::optional<Response> response;
  ResumeDataHandler resumeHandler;
  std::optional<foundation::Data> resumeData;
  bool success = false;
  std::string partialPath;
  bool releaseSlot = false;
  {
    std::lock_guard lock(mutex_);
    if (file_) {
      // A failing fclose can mean lost buffered bytes, so it counts as a write failure.
      if (std::fclose(file_) != 0) writeFailed_ = true;
      file_ = nullptr;
    }
    // The exchange makes the slot release happen exactly once.
    releaseSlot = std::exchange(holdsSlot_, false);
    response = response_;
    resumeHandler = std::move(resumeHandler_);
    // Expected 500 bytes with 480 received is not complete and falls through to the cut-off
    // branch.
    const bool complete =
        !error && !refusedStatus_ && !badRange_ && !writeFailed_ && (expected_ < 0 || received_ == expected_);
    if (complete) {
      success = true;
      partialPath = partialPathOf(partialName_);
      std::remove(resumePathOf(partialName_).c_str());
    } else if (cancelRequested_) {
      // A started transfer reports its live state; a task that never started returns the data it
      // was made from.
      if (wantsResumeData_) resumeData = transferStarted_ ? makeResumeDataLocked() : startedFrom_;
      // Without resume data, nothing on disk can be continued, so the part and resume files go.
      if (!resumeData) removePartialLocked();
      error = cancelledError();
    } else if (refusedStatus_) {
      removePartialLocked();
      error = urlError(URLErrorBadServerResponse,
                       "The server answered " + std::to_string(*refusedStatus_) + " for " + original_.url);
    } else if (badRange_) {
      removePartialLocked();
      error = urlError(URLErrorBadServerResponse, "The server answered another range than asked for.");
    } else if (writeFailed_) {
      removePartialLocked();
      error = foundation::Error{kCocoaErrorDomain, kFileWriteOutOfSpaceError,
                                "The download could not be written (disk full or not writable)."};
      foundation::print("download: " + original_.url + ": " + error->localizedDescription);
    } else {
      // Cut off (or shorter than announced): keep what came when the server lets us continue.
      if (!error) error = urlError(URLErrorNetworkConnectionLost, "The download ended before its last byte.");
      // Resume data is kept only when some bytes arrived and the server allows continuing.
      failureResumeData_ = received_ > 0 ? makeResumeDataLocked() : std::nullopt;
      if (!failureResumeData_) removePartialLocked();
    }
    // Set before any callback runs, so a cancel arriving now only answers its handler.
    state_ = State::Completed;
  }
  // Released outside the lock because it may start the next waiting task.
  if (releaseSlot) {
    if (auto session = session_.lock()) session->releaseSlot(hostKey());
  }
  if (success) {
    finishSuccess(std::move(*response), std::move(partialPath), std::move(resumeHandler));
    return;
  }
  deliver(std::move(response), std::nullopt, std::move(error), std::move(resumeHandler),
          std::move(resumeData));
}

void DownloadTask::finishSuccess(Response response, std::string partialPath,
                                 ResumeDataHandler resumeHandler) {
  auto session = session_.lock();
  // On the delegate queue, the resume handler runs first, then the delegate sees the part file,
  // then destination decides where it goes.
  auto work = [self = shared_from_this(), session, response = std::move(response),
               partialPath = std::move(partialPath), resumeHandler = std::move(resumeHandler)]() mutable {
    // A cancel that came too late to stop the transfer gets nothing to resume.
    if (resumeHandler) resumeHandler(std::nullopt);
    if (session) {
      if (auto delegate = session->delegate())
        delegate->didFinishDownloadingToURL(*session, self, partialPath);
    }
    std::optional<std::string> finalPath;
    std::optional<foundation::Error> error;
    if (self->destination_) {
      std::string target = self->destination_(partialPath, response);
      // An empty target discards the file; the completion then receives neither a path nor an
      // error.
      if (target.empty()) {
        std::remove(partialPath.c_str());
      } else if (auto moveError = placeFile(partialPath, target)) {
        std::remove(partialPath.c_str());
        foundation::print("download: " + moveError->localizedDescription);
        error = moveError;
      } else {
        finalPath = target;
      }
    } else {
      // With no destination block, the file is deleted after the delegate has seen it.
      std::remove(partialPath.c_str());
    }
    foundation::DispatchQueue::main().async([self, response = std::move(response),
                                             finalPath = std::move(finalPath),
                                             error = std::move(error)]() mutable {
      // The exchange runs the completion at most once and then releases it.
      if (auto completion = std::exchange(self->completion_, nullptr)) {
        completion(std::move(response), std::move(finalPath), std::move(error));
      }
    });
  };
  // With the session gone, the work runs on the calling thread.
  if (session) {
    session->delegateQueue().async(std::move(work));
  } else {
    work();
  }
}

void DownloadTask::deliver(std::optional<Response> response, std::optional<std::string> path,
                           std::optional<foundation::Error> error, ResumeDataHandler resumeHandler,
                           std::optional<foundation::Data> resumeData) {
  auto finish = [self = shared_from_this(), response = std::move(response), path = std::move(path),
                 error = std::move(error), resumeHandler = std::move(resumeHandler),
                 resumeData = std::move(resumeData)]() mutable {
    // The resume handler runs before the completion is posted to the main queue.
    if (resumeHandler) resumeHandler(std::move(resumeData));
    foundation::DispatchQueue::main().async(
        [self, response = std::move(response), path = std::move(path), error = std::move(error)]() mutable {
          if (auto completion = std::exchange(self->completion_, nullptr)) {
            completion(std::move(response), std::move(path), std::move(error));
          }
        });
  };
  if (auto session = session_.lock()) {
    session->delegateQueue().async(std::move(finish));
  } else {
    finish();
  }
}

// A plain cancel asks for no resume data, so onTransferEnd deletes the part and resume files.
void DownloadTask::cancel() { cancelByProducingResumeData(nullptr); }

void DownloadTask::cancelByProducingResumeData(ResumeDataHandler handler) {
  HttpClient::TaskId transfer = 0;
  bool alreadyEnding = false;
  bool endsHere = false;
  std::optional<foundation::Data> resumeData;
  {
    std::lock_guard lock(mutex_);
    // A second cancel, or one after the end, changes nothing.
    if (state_ == State::Canceling || state_ == State::Completed) {
      alreadyEnding = true;
    } else {
      cancelRequested_ = true;
      // Read by onTransferEnd to decide whether the part file is kept.
      wantsResumeData_ = static_cast<bool>(handler);
      if (!holdsSlot_) {
        // Not on the network (suspended, or waiting for a slot): it ends here.
        endsHere = true;
        state_ = State::Completed;
        // A task that never started has only startedFrom_ to give, which is empty for a task made
        // from a request.
        if (handler) resumeData = startedFrom_;
      } else {
        resumeHandler_ = std::move(handler);
        state_ = State::Canceling;
        // transfer_ is still 0 when the stream has not been handed to HttpClient yet.
        transfer = transfer_;
      }
    }
  }
  auto session = session_.lock();
  if (alreadyEnding) {
    // The handler still runs once, with nothing to continue from.
    if (!handler) return;
    if (session) {
      // Runs on the delegate queue like the other handlers.
      session->delegateQueue().async([handler = std::move(handler)] { handler(std::nullopt); });
    } else {
      handler(std::nullopt);
    }
    return;
  }
  if (endsHere) {
    // A queued task leaves its host queue; a suspended one is in no queue, so nothing is removed.
    if (session) session->dropWaiting(this);
    deliver(std::nullopt, std::nullopt, cancelledError(), std::move(handler), std::move(resumeData));
    return;
  }
  // A transfer not handed to the network yet is stopped by startTransfer once it has its id.
  if (transfer != 0) HttpClient::shared().cancel(transfer);
}

}  // namespace net
