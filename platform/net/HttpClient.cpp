/*
 * Runs HTTP requests over libcurl's multi interface on one network thread owned by Impl, with an
 * optional FakeTransport able to answer instead. Impl::start is the common path. It refuses
 * headers with CR, LF or NUL, asks the fake, and otherwise hands a Transfer to the thread through
 * `incoming` plus a wake-up. Each loop turn swaps out new transfers, cancels and configuration
 * under the mutex, drives curl, hands finished handles to complete(), then polls for up to a
 * second. Results reach callers through Finish: send wraps it to post onto a DispatchQueue, and
 * sendSync blocks on a condition variable. Fake answers wait in fakePending so that cancel can
 * take them first.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "platform/foundation/Console.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Shutdown.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/NetError.h"

namespace net {

namespace {

using Finish = HttpClient::Finish;
using Stream = std::shared_ptr<HttpClient::StreamHandlers>;
using BodyProgress = std::function<void(std::int64_t received, std::int64_t expected)>;

long clampMs(double seconds) {
  if (!(seconds > 0)) return 1;
  return static_cast<long>(std::min(seconds, 86400.0) * 1000.0 + 0.5);
}

foundation::Error errorFromCurl(CURLcode code, const char* detail) {
  // curl's own error-buffer text is preferred; its generic text for the code is used when the
  // buffer is empty.
  std::string text = (detail && *detail) ? detail : curl_easy_strerror(code);
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return urlError(URLErrorTimedOut, "The request timed out. (" + text + ")");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return urlError(URLErrorNotConnectedToInternet, "Could not connect to the server. (" + text + ")");
    case CURLE_TOO_MANY_REDIRECTS:
      return urlError(URLErrorHTTPTooManyRedirects, "Too many HTTP redirects. (" + text + ")");
    case CURLE_UNSUPPORTED_PROTOCOL:
      return urlError(URLErrorUnsupportedURL, "Unsupported URL. (" + text + ")");
    case CURLE_URL_MALFORMAT:
      return urlError(URLErrorBadURL, "Bad URL. (" + text + ")");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return urlError(URLErrorSecureConnectionFailed, "A TLS error occurred. (" + text + ")");
    // Every code not listed is reported as a lost connection.
    default:
      return urlError(URLErrorNetworkConnectionLost, "The network connection was lost. (" + text + ")");
  }
}

// A line break in a header would end it early and let the rest be read as headers or a body of its own;
// a NUL would cut it short. Such a request is refused before anything is sent.
std::optional<foundation::Error> refusedHeader(const Request& request) {
  auto unsafe = [](const std::string& text) {
    // Built with an explicit length of 3 so the NUL is part of the set; a plain literal would end
    // at it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
  };
  for (const auto& [name, value] : request.headers) {
    if (unsafe(name) || unsafe(value)) {
      // Only a bad value names its header; a bad name is not echoed back.
      return urlError(URLErrorBadURL,
                      "The request has a header with a line break or NUL (" +
                          (unsafe(name) ? std::string("in a name") : "in the value of " + name) +
                          "); nothing was sent.");
    }
  }
  return std::nullopt;
}

HttpClient::Result timedOut() { return {std::nullopt, urlError(URLErrorTimedOut, "The request timed out.")}; }

HttpClient::Result cancelled() { return {std::nullopt, urlError(URLErrorCancelled, "cancelled")}; }

foundation::Error connectionLost() {
  return urlError(URLErrorNetworkConnectionLost, "The network connection was lost.");
}

HttpClient::Result fromFake(const FakeTransport::Answer& a, const Request& request) {
  // The error wins first. A cutAfter shorter than the body turns the whole answer into a lost
  // connection, since a non-streamed answer arrives whole or not at all; a cutAfter equal to the
  // size changes nothing.
  if (a.error) return {std::nullopt, a.error};
  if (a.cutAfter && *a.cutAfter < a.body.size()) return {std::nullopt, connectionLost()};
  Response r;
  r.statusCode = a.status;
  r.url = request.url;
  r.headers = a.headers;
  r.body = a.body;
  return {std::move(r), std::nullopt};
}

// One transfer on the network thread.
struct Transfer {
  // Heap-owned through unique_ptr, so its address stays fixed while curl holds pointers to it
  // (PRIVATE, WRITEDATA, HEADERDATA, ERRORBUFFER, POSTFIELDS into request).
  HttpClient::TaskId id = 0;
  Request request;
  Finish finish;
  BodyProgress progress;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Response response;
  // The in-memory body cap, copied from the configuration in setUp; streamed transfers ignore it.
  std::size_t maxBody = 0;
  bool tooLarge = false;
  Stream stream;
  bool headDelivered = false;
  bool headRejected = false;
  bool dataRejected = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Frees the header list and the easy handle; complete() and the loop remove the handle from the
  // multi before this runs.
  ~Transfer() {
    if (headers) curl_slist_free_all(headers);
    if (easy) curl_easy_cleanup(easy);
  }
};

// The head of a streamed answer, once, before its first body byte (or at the end of an empty body).
bool deliverHead(Transfer& t) {
  // Later calls repeat the first verdict, so the receiver sees the head only once.
  if (t.headDelivered) return !t.headRejected;
  t.headDelivered = true;
  Response head;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &head.statusCode);
  char* url = nullptr;
  curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &url);
  head.url = url ? url : t.request.url;
  // The headers onHeader kept for the final answer after any redirects.
  head.headers = t.response.headers;
  t.headRejected = !t.stream->onResponse(head);
  return !t.headRejected;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (t->stream) {
    // Returning fewer bytes than given makes curl abort with a write error; complete() then
    // reports from these flags rather than from curl's code.
    if (!deliverHead(*t)) return 0;
    if (!t->stream->onData(data, size * count)) {
      t->dataRejected = true;
      return 0;
    }
    return size * count;
  }
  // Answers are kept in memory: a huge or hostile one is cut off instead of growing without bound.
  if (t->response.body.size() + size * count > t->maxBody) {
    t->tooLarge = true;
    return 0;
  }
  t->response.body.append(data, size * count);
  if (t->progress) {
    curl_off_t expected = -1;
    // curl reports -1 when the answer gave no length.
    curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    t->progress(static_cast<std::int64_t>(t->response.body.size()), static_cast<std::int64_t>(expected));
  }
  return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // A new status line starts the headers of the next answer (after a redirect or a 100 Continue).
  if (line.starts_with("HTTP/")) {
    // A status line resets the list, so only the last answer's headers remain.
    t->response.headers.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * count;
}

}  // namespace

// `mutex` guards incoming, cancels, config, configChanged, fake, fakePending and stopping;
// `active` and the multi handle are used by the network thread alone once it runs.
struct HttpClient::Impl {
  std::mutex mutex;
  std::condition_variable idle;
  Configuration config;
  std::shared_ptr<FakeTransport> fake;
  std::deque<std::unique_ptr<Transfer>> incoming;
  std::vector<TaskId> cancels;
  // Fake answers not delivered yet (so that cancel can win).
  std::map<TaskId, Finish> fakePending;
  bool stopping = false;
  bool configChanged = false;
  // Atomic because start takes ids without holding the mutex.
  std::atomic<TaskId> nextId{1};

  CURLM* multi = nullptr;
  std::thread thread;
  // Network thread only.
  std::map<TaskId, std::unique_ptr<Transfer>> active;

  Impl() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
    applyMultiOptions(config);
    // Started last, so the thread sees a ready multi handle and applied options.
    thread = std::thread([this] { loop(); });
  }

  ~Impl() {
    {
      std::lock_guard lock(mutex);
      // The loop checks this at the top of each turn; the wake-up below ends any poll at once so
      // join does not wait out a full second.
      stopping = true;
    }
    curl_multi_wakeup(multi);
    thread.join();
    // Handles are removed before the multi handle is cleaned up, then the transfers are freed.
    for (auto& [id, t] : active) curl_multi_remove_handle(multi, t->easy);
    active.clear();
    incoming.clear();
    curl_multi_cleanup(multi);
  }

  // Network thread only (the multi handle is not shared between threads).
  void applyMultiOptions(const Configuration& c) {
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, c.maxConnections);
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, c.maxConnectionsPerHost);
    // The connection cache size is kept at 1 or more even when the total limit is 0.
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, std::max(c.maxConnections, 1L));
  }

  void enqueue(std::unique_ptr<Transfer> t) {
    {
      std::lock_guard lock(mutex);
      incoming.push_back(std::move(t));
    }
    // Interrupts curl_multi_poll so the transfer starts without waiting out the poll interval.
    curl_multi_wakeup(multi);
  }

  bool setUp(Transfer& t, const Configuration& c) {
    t.maxBody = c.maxBodyBytes;
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
    // Lets the loop find the Transfer from a finished easy handle.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    // Keeps curl from using signals, which it would otherwise do for time-outs on this non-main
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // The connect phase gets the smaller of the client's connect time-out and the request's whole
    // time-out.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, clampMs(std::min(c.connectTimeout, t.request.timeout)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, clampMs(t.request.timeout));
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, c.maxRedirects);
    // Only web protocols, also after a redirect: a server must not send us to file:// or elsewhere.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Proxies from the environment would send loopback traffic elsewhere.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    if (t.request.idleTimeout > 0) {
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
      // A transfer below 1 byte per second for this many whole seconds is aborted. For example,
      // idleTimeout 2.6 gives 2600 ms and then 2 s; 0.4 gives 0 and is raised to 1 s.
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, clampMs(t.request.idleTimeout) / 1000));
    }
    curl_easy_setopt(e, CURLOPT_TCP_NODELAY, 1L);
    for (const auto& [name, value] : t.request.headers) {
      // Header text was already checked for line breaks and NUL in start, so each entry stays one
      // line.
      t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip before request bodies.
    t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

    const std::string& m = t.request.method;
    // An empty method is sent as GET.
    if (m == "GET" || m.empty()) {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (m == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
      // POST needs no custom method; any other verb is named as is.
      if (m != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, m.c_str());
      // POST always carries a body, even an empty one; other verbs only when the body is
      // non-empty. curl reads the bytes from request.body, which the Transfer keeps alive.
      if (m == "POST" || !t.request.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.data());
      }
    }
    return true;
  }

  void complete(std::unique_ptr<Transfer> t, CURLcode code) {
    Result result;
    // An empty streamed body never reached onBody, so the head is delivered here; a refused head
    // counts as cancelled.
    if (t->stream && code == CURLE_OK && !deliverHead(*t)) {
      result = cancelled();
    } else if (t->headRejected) {
      result = cancelled();
    } else if (t->dataRejected) {
      result.error = urlError(URLErrorCannotWriteToFile, "The receiver could not keep the data.");
    } else if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      char* url = nullptr;
      curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &url);
      t->response.statusCode = status;
      t->response.url = url ? url : t->request.url;
      result.response = std::move(t->response);
    } else if (t->tooLarge) {
      result.error = urlError(URLErrorDataLengthExceedsMaximum,
                              "The answer is larger than " + std::to_string(t->maxBody) + " bytes.");
    } else {
      result.error = errorFromCurl(code, t->errorBuffer);
    }
    curl_multi_remove_handle(multi, t->easy);
    Finish finish = std::move(t->finish);
    // The Transfer and its handle are gone before the caller hears the result.
    t.reset();
    finish(std::move(result));
  }

  void loop() {
    while (true) {
      std::deque<std::unique_ptr<Transfer>> starting;
      std::vector<TaskId> cancelling;
      Configuration c;
      bool reconfigure = false;
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
        // Swapped out under the lock so callers never wait on curl work; the rest of the turn runs
        // unlocked.
        starting.swap(incoming);
        cancelling.swap(cancels);
        c = config;
        // Clears the flag in the same step, so each configure() is applied once.
        reconfigure = std::exchange(configChanged, false);
      }
      if (reconfigure) applyMultiOptions(c);
      for (auto& t : starting) {
        // A transfer cancelled before this turn picked it up never reaches curl.
        if (std::find(cancelling.begin(), cancelling.end(), t->id) != cancelling.end()) {
          Finish f = std::move(t->finish);
          f(cancelled());
          continue;
        }
        // Failing to build or add the handle ends the transfer with a bad-URL error.
        if (!setUp(*t, c) || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          Finish f = std::move(t->finish);
          f({std::nullopt, urlError(URLErrorBadURL, "could not start the transfer")});
          continue;
        }
        TaskId id = t->id;
        active.emplace(id, std::move(t));
      }
      // Cancels for ids not active (finished, refused or unknown) are ignored.
      for (TaskId id : cancelling) {
        auto it = active.find(id);
        if (it == active.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        curl_multi_remove_handle(multi, t->easy);
        Finish f = std::move(t->finish);
        t.reset();
        f(cancelled());
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* raw = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
        CURLcode code = msg->data.result;
        auto it = active.find(raw->id);
        // A handle already cancelled this turn is skipped.
        if (it == active.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active.erase(it);
        complete(std::move(t), code);
      }
      // Sleeps up to 1000 ms, or until curl has work or curl_multi_wakeup is called.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
  }

  // Starts a request; `finish` runs exactly once, on the network thread or (fake answers) the main loop.
  // Real transfers of asynchronous requests count as external work of the run loop until finished, so a
  // virtual-clock run waits for them; fake answers are timed by the run loop itself.
  TaskId start(Request request, Finish finish, bool synchronous, Stream stream = nullptr,
               BodyProgress progress = nullptr) {
    // Every call gets an id, even one refused at once.
    TaskId id = nextId++;
    if (auto refused = refusedHeader(request)) {
      foundation::print("HTTP: " + refused->localizedDescription);
      // A refused request finishes before start returns, on the caller's thread.
      finish({std::nullopt, std::move(refused)});
      return id;
    }
    std::shared_ptr<FakeTransport> f;
    {
      std::lock_guard lock(mutex);
      // Copied under the lock so setTransport may swap it while requests start.
      f = fake;
    }
    if (f) {
      if (auto answer = f->answerFor(request)) {
        if (stream) {
          startFakeStream(id, f, std::move(request), std::move(*answer), std::move(stream),
                          std::move(finish));
          return id;
        }
        Result result = fromFake(*answer, request);
        double delay = answer->delay;
        // For example, a 5-second delay with a 2-second time-out gives a timed-out error after 2
        // seconds.
        if (delay > request.timeout) {
          result = timedOut();
          delay = request.timeout;
        }
        if (progress && result.response) {
          // A scripted body arrives in one piece, just before its completion.
          const auto length = static_cast<std::int64_t>(result.response->body.size());
          finish = [progress, length, inner = std::move(finish)](Result r) mutable {
            if (r.response) progress(length, length);
            inner(std::move(r));
          };
        }
        // Synchronous callers get the fake answer at once; its delay is not waited out.
        if (synchronous) {
          finish(std::move(result));
          return id;
        }
        {
          std::lock_guard lock(mutex);
          // Registered before posting, so a cancel during the delay finds and takes it.
          fakePending.emplace(id, std::move(finish));
        }
        auto deliver = [this, id, result = std::move(result)]() mutable {
          finishPending(id, std::move(result));
        };
        if (delay > 0) {
          foundation::RunLoop::main().postAfter(delay, std::move(deliver));
        } else {
          // With no delay, the answer is delivered before start returns.
          deliver();
        }
        return id;
      }
    }
    if (!synchronous) {
      // Paired with endExternalWork in the wrapper, which runs after the caller's own finish.
      foundation::RunLoop::main().beginExternalWork();
      finish = [inner = std::move(finish)](Result r) mutable {
        inner(std::move(r));
        foundation::RunLoop::main().endExternalWork();
      };
    }
    auto t = std::make_unique<Transfer>();
    t->id = id;
    t->request = std::move(request);
    t->finish = std::move(finish);
    t->stream = std::move(stream);
    t->progress = std::move(progress);
    enqueue(std::move(t));
    return id;
  }

  // Delivers a fake answer unless cancel took it first.
  void finishPending(TaskId id, Result result) {
    Finish fin;
    {
      std::lock_guard lock(mutex);
      auto it = fakePending.find(id);
      // Cancel already took this entry and delivered the cancelled result, so this one is dropped.
      if (it == fakePending.end()) return;
      fin = std::move(it->second);
      fakePending.erase(it);
    }
    fin(std::move(result));
  }

  // Fake answers of streamed transfers: scripted pieces on the run-loop clock, or held for the test to drive.
  // The pending entry decides: once cancel took it, nothing more reaches the receiver.
  void startFakeStream(TaskId id, const std::shared_ptr<FakeTransport>& fake, Request request,
                       FakeTransport::Answer answer, Stream stream, Finish finish) {
    {
      std::lock_guard lock(mutex);
      fakePending.emplace(id, std::move(finish));
    }
    // The transfer counts as open until its Finish has been taken, by cancel or by the end.
    auto open = [this, id] {
      std::lock_guard lock(mutex);
      return fakePending.count(id) > 0;
    };
    auto end = [this, id](Result r) { finishPending(id, std::move(r)); };
    auto head = std::make_shared<Response>();
    head->statusCode = answer.status;
    head->url = request.url;
    head->headers = answer.headers;
    if (answer.held) {
      FakeTransport::HeldTransfer::Sink sink;
      sink.open = open;
      sink.head = [stream, head, open](const Response& r) {
        *head = r;
        return open() && stream->onResponse(r);
      };
      sink.data = [stream, open](const char* bytes, std::size_t size) {
        return open() && stream->onData(bytes, size);
      };
      sink.end = [end, head](std::optional<foundation::Error> error) {
        if (error) {
          end({std::nullopt, std::move(error)});
        } else {
          // Success reports the last head without a body; streamed bytes went to onData.
          end({*head, std::nullopt});
        }
      };
      fake->addHeld(std::make_shared<FakeTransport::HeldTransfer>(std::move(request), std::move(sink)));
      return;
    }
    if (answer.error) {
      // A scripted error arrives after the delay with no head.
      foundation::RunLoop::main().postAfter(answer.delay, [end, error = *answer.error] {
        end({std::nullopt, error});
      });
      return;
    }
    if (!head->header("Content-Length")) {
      // The length announces the whole body even when cutAfter stops early, so the receiver sees
      // fewer bytes than announced.
      head->headers.emplace_back("Content-Length", std::to_string(answer.body.size()));
    }
    struct Script {
      std::string body;
      std::size_t sent = 0;
      std::size_t limit = 0;
      std::size_t piece = 0;
      double pause = 0;
      bool headSent = false;
    };
    auto script = std::make_shared<Script>();
    // For example, a 10-byte body with cutAfter 4 gives limit 4; cutAfter 20 gives 10.
    script->limit = std::min(answer.body.size(), answer.cutAfter.value_or(answer.body.size()));
    script->body = std::move(answer.body);
    // chunkSize 0 sends the whole limit as one piece; an empty body uses 1, so the piece size is
    // never 0.
    script->piece = answer.chunkSize ? answer.chunkSize : std::max<std::size_t>(script->limit, 1);
    script->pause = answer.chunkDelay;
    auto step = std::make_shared<std::function<void()>>();
    *step = [script, stream, head, open, end, weakStep = std::weak_ptr<std::function<void()>>(step)] {
      if (!open()) return;
      if (!script->headSent) {
        script->headSent = true;
        // The head goes first, before the first piece.
        if (!stream->onResponse(*head)) return end(cancelled());
      }
      if (script->sent < script->limit) {
        std::size_t n = std::min(script->piece, script->limit - script->sent);
        if (!stream->onData(script->body.data() + script->sent, n)) {
          return end(
              {std::nullopt, urlError(URLErrorCannotWriteToFile, "The receiver could not keep the data.")});
        }
        script->sent += n;
      }
      if (script->sent < script->limit) {
        if (auto next = weakStep.lock())
          foundation::RunLoop::main().postAfter(script->pause, [next] { (*next)(); });
        return;
      }
      // For example, limit 4 of a 10-byte body ends with a lost connection after 4 bytes.
      if (script->limit < script->body.size()) return end({std::nullopt, connectionLost()});
      end({*head, std::nullopt});
    };
    // The script keeps itself alive through the posted tasks only; `step` is held by the first post.
    foundation::RunLoop::main().postAfter(answer.delay, [step] { (*step)(); });
  }

  void cancel(TaskId id) {
    Finish fin;
    {
      std::lock_guard lock(mutex);
      auto it = fakePending.find(id);
      // A fake answer still pending is taken here, and its cancelled result runs on the caller's
      // thread at once.
      if (it != fakePending.end()) {
        fin = std::move(it->second);
        fakePending.erase(it);
      } else {
        // Otherwise the id is left for the network thread, which ignores ids it no longer knows.
        cancels.push_back(id);
      }
    }
    if (fin) {
      fin(cancelled());
    } else {
      curl_multi_wakeup(multi);
    }
  }
};

HttpClient& HttpClient::shared() {
  // The run loop and the main queue must outlive the client (completions are posted to them).
  foundation::RunLoop::main();
  foundation::DispatchQueue::main();
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;

void HttpClient::configure(const Configuration& configuration) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->config = configuration;
    impl_->configChanged = true;
  }
  curl_multi_wakeup(impl_->multi);
}

HttpClient::Configuration HttpClient::configuration() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->config;
}

HttpClient::TaskId HttpClient::send(Request request, foundation::DispatchQueue& queue,
                                    Completion completion) {
  return send(std::move(request), queue, nullptr, std::move(completion));
}

HttpClient::TaskId HttpClient::send(Request request, Completion completion) {
  return send(std::move(request), foundation::DispatchQueue::main(), std::move(completion));
}

HttpClient::TaskId HttpClient::send(Request request, foundation::DispatchQueue& queue, Progress progress,
                                    Completion completion) {
  // The queue is held by reference, so it must outlive every request sent with it.
  auto finish = [&queue, completion = std::move(completion)](Result result) mutable {
    queue.async([completion = std::move(completion), result = std::move(result)]() mutable {
      completion(std::move(result.response), std::move(result.error));
    });
  };
  BodyProgress report;
  if (progress) {
    report = [&queue, progress = std::move(progress)](std::int64_t received, std::int64_t expected) {
      // Each progress report is a separate post to the queue, so reports keep their order only as
      // far as the queue does.
      queue.async([progress, received, expected] { progress(received, expected); });
    };
  }
  return impl_->start(std::move(request), std::move(finish), false, nullptr, std::move(report));
}

HttpClient::TaskId HttpClient::stream(Request request, StreamHandlers handlers, Finish finish) {
  // Stream handlers and finish run unwrapped: on the network thread for real transfers, or on the
  // main loop for fake ones.
  return impl_->start(std::move(request), std::move(finish), false,
                      std::make_shared<StreamHandlers>(std::move(handlers)));
}

void HttpClient::cancel(TaskId task) { impl_->cancel(task); }

HttpClient::Result HttpClient::sendSync(Request request) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<Result> result;
  };
  auto shared = std::make_shared<Shared>();
  double timeout = request.timeout;
  // Synchronous start: a fake answer is delivered inline and no external run-loop work is counted.
  TaskId id = impl_->start(
      std::move(request),
      [shared](Result r) {
        {
          std::lock_guard lock(shared->mutex);
          shared->result = std::move(r);
        }
        shared->cv.notify_all();
      },
      true);
  foundation::Shutdown::Watch watch(shared->mutex, shared->cv);
  std::unique_lock lock(shared->mutex);
  // curl enforces the time-out itself; the margin only guards against a stuck network thread.
  bool answered = shared->cv.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeout) + 1.0), [&] {
    return shared->result.has_value() || foundation::Shutdown::inProgress();
  });
  // With no result, the transfer is cancelled. The predicate being true here can only mean
  // shutdown; otherwise the wait timed out. A late result still lands safely in `shared`, which
  // the callback keeps alive.
  if (!shared->result) {
    lock.unlock();
    impl_->cancel(id);
    if (answered) return {std::nullopt, urlError(URLErrorCancelled, "The app is shutting down.")};
    return timedOut();
  }
  return std::move(*shared->result);
}

std::optional<foundation::Data> HttpClient::getSync(const std::string& url, double timeout) {
  Request r;
  r.url = url;
  r.timeout = timeout;
  Result result = sendSync(std::move(r));
  // A transport error and a failing isSuccess both give none.
  if (!result.response || !result.response->isSuccess()) return std::nullopt;
  const std::string& body = result.response->body;
  return foundation::Data(body.begin(), body.end());
}

void HttpClient::setTransport(std::shared_ptr<FakeTransport> fake) {
  std::lock_guard lock(impl_->mutex);
  // A null transport sends every request to the network again.
  impl_->fake = std::move(fake);
}

std::shared_ptr<FakeTransport> HttpClient::transport() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->fake;
}

}  // namespace net
