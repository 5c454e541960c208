/*
 * Runs a loopback HTTP/1.1 server for tests. The constructor binds a free port and starts an
 * accept thread, which starts one serving thread for each connection. A serving thread reads
 * keep-alive requests, records each under the mutex, asks the handler for an Answer and writes it,
 * or instead drops, hangs, delays or truncates as the Answer says. `open_` and `maxConcurrent_`
 * follow live connections, and `fds_` lists open sockets so the destructor can shut them down. The
 * destructor sets `stopping_` before closing any socket, so each loop sees it when its blocked
 * call fails, and then joins every thread.
 */
#include "support/LocalHttpServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace testing_support {

namespace {
int listenOnLoopback(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick any free port.
  a.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  *port = ntohs(a.sin_port);
  return fd;
}

// Used so that header names can be looked up in lower case. The cast to unsigned char keeps
// std::tolower away from negative char values.
std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Any code not listed gets the phrase "Status".
const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 416:
      return "Range Not Satisfiable";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    default:
      return "Status";
  }
}
}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
  listenFd_ = listenOnLoopback(&port_);
  listen(listenFd_, 64);
  acceptThread_ = std::thread([this] { acceptLoop(); });
}

// Order matters here. Shutting the listening socket wakes the blocked accept4 so the accept thread
// can end. That thread must be joined before `connections_` is read, because it appends to it.
// Shutting each open connection makes a blocked recv return, so every serve ends and can be
// joined.
LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  shutdown(listenFd_, SHUT_RDWR);
  acceptThread_.join();
  close(listenFd_);
  {
    std::lock_guard lock(mutex_);
    for (int fd : fds_) shutdown(fd, SHUT_RDWR);
  }
  for (auto& t : connections_) t.join();
}

std::string LocalHttpServer::url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Binds a free port and closes it at once, so right afterwards nothing listens there.
int LocalHttpServer::closedPort() {
  int port = 0;
  int fd = listenOnLoopback(&port);
  close(fd);
  return port;
}

void LocalHttpServer::acceptLoop() {
  while (!stopping_) {
    // A failed accept is retried, unless it failed because the destructor shut the socket.
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) return;
      continue;
    }
    ++accepted_;
    // Holds the lock while adding, so the destructor's shutdown loop sees the new fd and its
    // thread.
    std::lock_guard lock(mutex_);
    fds_.push_back(fd);
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void LocalHttpServer::serve(int fd) {
  // Raises the maximum to `now` unless another thread already stored a higher one. On failure,
  // compare_exchange_weak reloads `seen`. For example, with 3 open and `seen` 2, it stores 3.
  int now = ++open_;
  int seen = maxConcurrent_.load();
  while (now > seen && !maxConcurrent_.compare_exchange_weak(seen, now)) {
  }
  std::string buffer;
  char chunk[8192];
  auto readMore = [&]() {
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
  };
  while (!stopping_) {
    std::size_t end;
    // Reads until the blank line that ends the header block. A closed or failed connection ends
    // the serve.
    while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
      if (!readMore()) goto done;
    }
    Request r;
    {
      std::string head = buffer.substr(0, end);
      // Removes the head and its 4-byte terminator, leaving any pipelined bytes for the next pass.
      buffer.erase(0, end + 4);
      std::size_t lineEnd = head.find("\r\n");
      std::string first = head.substr(0, lineEnd);
      // For "GET /a?b HTTP/1.1", s1 is 3 and s2 is 10, so the target is "/a?b".
      std::size_t s1 = first.find(' '), s2 = first.rfind(' ');
      r.method = first.substr(0, s1);
      r.target = first.substr(s1 + 1, s2 - s1 - 1);
      std::size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
      while (pos < head.size()) {
        std::size_t e = head.find("\r\n", pos);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(pos, e - pos);
        std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
          std::string value = line.substr(colon + 1);
          // Only leading spaces are stripped. A repeated header keeps its last value.
          value.erase(0, value.find_first_not_of(' '));
          r.headers[lower(line.substr(0, colon))] = value;
        }
        pos = e + 2;
      }
      // Reads until the buffer holds the announced body. With no Content-Length, the body is
      // empty.
      std::size_t length = r.headers.count("content-length") ? std::stoul(r.headers["content-length"]) : 0;
      while (buffer.size() < length) {
        if (!readMore()) goto done;
      }
      r.body = buffer.substr(0, length);
      buffer.erase(0, length);
    }
    {
      std::lock_guard lock(mutex_);
      // The request is recorded before the handler runs, so dropped and hung requests show up too.
      requests_.push_back(r);
    }
    Answer a = handler_(r);
    if (a.drop) break;
    if (a.hang) {
      // Wait until the client closes or the server stops.
      while (!stopping_) {
        pollfd p{fd, POLLIN, 0};
        // Polls every 50 ms so `stopping_` is checked often. readMore returning false means the
        // client closed.
        if (poll(&p, 1, 50) > 0) {
          if (!readMore()) goto done;
        }
      }
      break;
    }
    if (a.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
    std::string out = "HTTP/1.1 " + std::to_string(a.status) + " " + reason(a.status) + "\r\n";
    for (const auto& [name, value] : a.headers) out += name + ": " + value + "\r\n";
    // Content-Length always gives the full body size, even for HEAD or when the body is cut.
    out += "Content-Length: " + std::to_string(a.body.size()) + "\r\n\r\n";
    // For a 10-byte body with cutAfterBytes 4, this announces 10, sends 4 and then closes. A cut
    // at or past the body size sends the whole body.
    const bool cut = a.cutAfterBytes >= 0 && static_cast<std::size_t>(a.cutAfterBytes) < a.body.size();
    if (r.method != "HEAD") out += cut ? a.body.substr(0, static_cast<std::size_t>(a.cutAfterBytes)) : a.body;
    std::size_t sent = 0;
    while (sent < out.size()) {
      // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. The loop covers partial sends.
      ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) goto done;
      sent += static_cast<std::size_t>(n);
    }
    if (cut) break;
  }
done:
  --open_;
  // The fd leaves `fds_` under the lock before close, so the destructor never shuts down a
  // descriptor after it is closed.
  std::lock_guard lock(mutex_);
  std::erase(fds_, fd);
  close(fd);
}

}  // namespace testing_support
