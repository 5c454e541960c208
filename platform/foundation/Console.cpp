/*
 * Every console line passes through emit. Under one mutex, emit appends the line to the capture
 * buffers while any ConsoleCapture is alive. It also writes the line to the chosen stream when the
 * line is shown. All captures share one global buffer, and the count of live captures decides when
 * that buffer is cleared and when echo turns back on.
 */
#include "platform/foundation/Console.h"

#include <cstdio>
#include <mutex>

#include "platform/foundation/ConsoleLevels.h"
#include "platform/foundation/DispatchQueue.h"

namespace foundation {

namespace {
std::mutex gMutex;
// The number of live ConsoleCapture objects; nested captures share one buffer.
int gCaptures = 0;
bool gEcho = true;
std::vector<std::string> gLines;
// Beside each captured line: the queue that printed it.
std::vector<std::string> gQueues;
bool gVerbose = false;
std::FILE* gStream = nullptr;

void emit(const std::string& line, bool shown) {
  std::lock_guard lock(gMutex);
  // Lines are kept even when not shown, so hidden debug lines still reach a capture.
  if (gCaptures > 0) {
    gLines.push_back(line);
    gQueues.push_back(DispatchQueue::currentLabel());
  }
  // Outside any capture a shown line always prints. During a capture it prints only if the latest
  // capture asked for echo.
  if (shown && (gCaptures == 0 || gEcho)) {
    std::FILE* out = gStream ? gStream : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    // Flushing each line keeps console output in order with any other writer to the same stream.
    std::fflush(out);
  }
}
}  // namespace

void print(const std::string& line) { emit(line, true); }

void printDebug(const std::string& line) {
  bool verbose;
  {
    std::lock_guard lock(gMutex);
    // The flag is copied and the lock released before emit, which takes the same non-recursive
    // mutex.
    verbose = gVerbose;
  }
  emit(line, verbose);
}

void setVerboseConsole(bool verbose) {
  std::lock_guard lock(gMutex);
  gVerbose = verbose;
}

bool isVerboseConsole() {
  std::lock_guard lock(gMutex);
  return gVerbose;
}

void setConsoleStream(std::FILE* stream) {
  std::lock_guard lock(gMutex);
  gStream = stream;
}

ConsoleCapture::ConsoleCapture(bool echo) {
  std::lock_guard lock(gMutex);
  // Only the outermost capture clears the buffer; the echo setting of the newest capture applies
  // to all of them.
  if (gCaptures++ == 0) {
    gLines.clear();
    gQueues.clear();
  }
  gEcho = echo;
}

ConsoleCapture::~ConsoleCapture() {
  std::lock_guard lock(gMutex);
  // Echo returns to on only when the last capture ends; the kept lines stay until the next first
  // capture.
  if (--gCaptures == 0) gEcho = true;
}

std::vector<std::string> ConsoleCapture::lines() const {
  std::lock_guard lock(gMutex);
  return gLines;
}

bool ConsoleCapture::contains(const std::string& fragment) const {
  std::lock_guard lock(gMutex);
  for (const auto& l : gLines)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

std::optional<std::string> ConsoleCapture::queueOf(const std::string& fragment) const {
  std::lock_guard lock(gMutex);
  for (std::size_t i = 0; i < gLines.size(); ++i)
    if (gLines[i].find(fragment) != std::string::npos) return gQueues[i];
  return std::nullopt;
}

void ConsoleCapture::clear() {
  std::lock_guard lock(gMutex);
  gLines.clear();
  gQueues.clear();
}

}  // namespace foundation
