/*
 * Tests the download session. A task made from a request or from resume data starts only on
 * resume() and writes the body into a part file under partialDirectory(). It then moves the file
 * to the path its destination block returns and reports once through its completion on main;
 * progress arrives on the session's queue and the delegate hears of each chunk. Most tests script
 * a FakeTransport on the shared HttpClient and move a virtual clock with runFor/runUntilIdle.
 * halfDownloaded holds a transfer after 4 of 10 bytes, which drives the cancel, Range/If-Range,
 * relaunch-sweep and per-host-limit cases. One test uses a real local HTTP server instead.
 */
#include "platform/net/DownloadSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "support/LocalHttpServer.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using net::DownloadSession;
using net::DownloadTask;
using Answer = net::FakeTransport::Answer;

// Reads the whole file as bytes. If the path cannot be opened, nothing is read and the result is
// an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one task reported, and on which queues.
struct Outcome {
  // Every test expects this to end at exactly 1 per task, whether the task succeeds, fails or is
  // cancelled.
  int completions = 0;
  std::optional<net::Response> response;
  std::optional<std::string> path;
  std::optional<foundation::Error> error;
  // The label of the queue the completion ran on; the tests expect "main".
  std::string completionQueue;
  std::vector<foundation::Progress> progress;
  std::vector<std::string> progressQueues;
  // Counts every call of a cancelByProducingResumeData handler, whether or not it was given data,
  // so that one-answer-per-ask can be checked.
  int resumeHandlerCalls = 0;
  std::optional<foundation::Data> resumeData;
};

// All sessions made by makeSession share this one delegate, so it collects callbacks from every
// task in a test.
struct Recorder : net::DownloadSessionDelegate {
  std::vector<std::int64_t> written;
  std::vector<std::string> finished;
  void didWriteData(DownloadSession&, const std::shared_ptr<DownloadTask>&, std::int64_t bytesWritten,
                    std::int64_t, std::int64_t) override {
    // Only the bytes of each callback are kept: a 10-byte body sent in chunks of 4 gives {4, 4,
    // 2}.
    written.push_back(bytesWritten);
  }
  void didFinishDownloadingToURL(DownloadSession&, const std::shared_ptr<DownloadTask>&,
                                 const std::string& location) override {
    finished.push_back(location);
  }
};

class DownloadSessionTest : public testing_support::VirtualClockTest {
 protected:
  // The clock is set up first, then the fake goes on the shared HttpClient before the default
  // session is made.
  void SetUp() override {
    VirtualClockTest::SetUp();
    fake_ = std::make_shared<net::FakeTransport>();
    net::HttpClient::shared().setTransport(fake_);
    delegate_ = std::make_shared<Recorder>();
    session_ = makeSession(4);
  }
  void TearDown() override {
    // The HttpClient is shared by the whole process, so the fake is taken off it before the clock
    // is torn down.
    net::HttpClient::shared().setTransport(nullptr);
    VirtualClockTest::TearDown();
  }

  // Each session gets the per-host limit given here and the shared Recorder delegate.
  std::shared_ptr<DownloadSession> makeSession(long perHost) {
    net::DownloadSessionConfiguration c;
    c.HTTPMaximumConnectionsPerHost = perHost;
    return DownloadSession::sessionWithConfiguration(c, delegate_);
  }

  std::string documents() const { return foundation::FileManager::defaultManager().documentsDirectory(); }

  // A task whose file goes to Documents/<name>.
  std::shared_ptr<DownloadTask> task(const std::shared_ptr<Outcome>& out, const std::string& url,
                                     const std::string& name = "video.mp4",
                                     const std::shared_ptr<DownloadSession>& session = nullptr) {
    net::Request r;
    r.url = url;
    // Uses the fixture's default session unless the test passes another one.
    return (session ? session : session_)
        ->downloadTaskWithRequest(r, progressInto(out), destinationFor(name), completionInto(out));
  }
  DownloadTask::ProgressBlock progressInto(const std::shared_ptr<Outcome>& out) {
    // The lambda holds its own shared_ptr, so the Outcome stays alive for callbacks that come
    // after the test's local copy is gone.
    return [out](const foundation::Progress& p) {
      out->progress.push_back(p);
      out->progressQueues.push_back(foundation::DispatchQueue::currentLabel());
    };
  }
  DownloadTask::DestinationBlock destinationFor(const std::string& name) {
    // The directory is read once, when the block is made. The block ignores the temporary location
    // and the response, so every task lands at Documents/<name>.
    return [dir = documents(), name](const std::string&, const net::Response&) { return dir + "/" + name; };
  }
  static DownloadTask::CompletionHandler completionInto(const std::shared_ptr<Outcome>& out) {
    return [out](std::optional<net::Response> r, std::optional<std::string> p,
                 std::optional<foundation::Error> e) {
      ++out->completions;
      out->response = std::move(r);
      out->path = std::move(p);
      out->error = std::move(e);
      out->completionQueue = foundation::DispatchQueue::currentLabel();
    };
  }
  static DownloadTask::ResumeDataHandler resumeInto(const std::shared_ptr<Outcome>& out) {
    return [out](std::optional<foundation::Data> d) {
      ++out->resumeHandlerCalls;
      out->resumeData = std::move(d);
    };
  }
  // A server that accepts byte ranges and sends an ETag validator. An empty etag gives one with no
  // validator, and the tests expect that to make a partial download impossible to continue.
  static Answer file(std::string body, std::string etag = "\"v1\"") {
    Answer a = Answer::reply(std::move(body));
    a.acceptsRanges = true;
    if (!etag.empty()) a.headers.emplace_back("ETag", etag);
    return a;
  }

  // A task on a held transfer that has received 4 of its 10 bytes from a server that can continue it.
  std::shared_ptr<DownloadTask> halfDownloaded(
      const std::shared_ptr<Outcome>& out,
      std::shared_ptr<net::FakeTransport::HeldTransfer>* transfer = nullptr) {
    // The body is empty and the answer is held, so the test drives the transfer by hand through
    // openHeld.
    Answer held = file("");
    held.held = true;
    fake_->answer("/clip.mp4", held);
    auto t = task(out, "http://media.test/clip.mp4");
    t->resume();
    runUntilIdle();
    // Exactly one transfer should be open for the path; at(0) stops the test instead of reading
    // out of range.
    auto open = fake_->openHeld("/clip.mp4");
    EXPECT_EQ(open.size(), 1u);
    // The headers announce 10 bytes, ETag "v1" and byte ranges; sending "0123" then leaves the
    // task at 4 of 10.
    open.at(0)->respond(200, {{"ETag", "\"v1\""}, {"Accept-Ranges", "bytes"}, {"Content-Length", "10"}});
    open.at(0)->send("0123");
    runUntilIdle();
    // Callers that pass a pointer get the held transfer back, so they can check later that it was
    // closed.
    if (transfer) *transfer = open.at(0);
    return t;
  }

  // A task continued from `resumeData` against `server`, run to its end.
  std::shared_ptr<Outcome> resumeFrom(const foundation::Data& resumeData, Answer server) {
    // The log is cleared so that log()[0] is the continuing request alone.
    fake_->clearLog();
    fake_->answer("/clip.mp4", std::move(server));
    auto out = std::make_shared<Outcome>();
    auto resumed = session_->downloadTaskWithResumeData(resumeData, progressInto(out),
                                                        destinationFor("clip.mp4"), completionInto(out));
    EXPECT_TRUE(resumed);
    // If the resume data was refused there is no task; the empty Outcome comes back and the
    // caller's own assertions fail.
    if (!resumed) return out;
    resumed->resume();
    runFor(2);
    return out;
  }

  // Declared first, so it is built before the transport and sessions and destroyed after them.
  testing_support::TempHome home_;
  std::shared_ptr<net::FakeTransport> fake_;
  std::shared_ptr<Recorder> delegate_;
  std::shared_ptr<DownloadSession> session_;
};

// Ten bytes come in chunks of 4 every 0.1 s, which gives three progress reports and writes of 4, 4
// and 2. The file lands at the destination, the completion runs on main, progress runs on the
// session queue and the temporary file is gone.
TEST_F(DownloadSessionTest, AWholeBodyLandsAtTheDestinationWithProgressOnTheSessionQueue) {
  Answer a = file("0123456789");
  a.chunkSize = 4;
  a.chunkDelay = 0.1;
  fake_->answer("/v/clip.mp4", a);
  auto out = std::make_shared<Outcome>();
  auto t = task(out, "http://media.test/v/clip.mp4");
  // A second of clock before resume() checks that a new task does not start by itself.
  runFor(1);
  EXPECT_EQ(out->completions, 0) << "nothing happens before resume";
  t->resume();
  runFor(5);

  ASSERT_EQ(out->completions, 1);
  EXPECT_FALSE(out->error);
  ASSERT_TRUE(out->path);
  EXPECT_EQ(*out->path, documents() + "/video.mp4");
  EXPECT_EQ(readFile(*out->path), "0123456789");
  EXPECT_EQ(out->completionQueue, "main");
  ASSERT_EQ(out->progress.size(), 3u);
  EXPECT_EQ(out->progress.back().completedUnitCount, 10);
  EXPECT_EQ(out->progress.back().totalUnitCount, 10);
  for (const auto& q : out->progressQueues) EXPECT_EQ(q, "DownloadSession");
  EXPECT_EQ(delegate_->written, (std::vector<std::int64_t>{4, 4, 2}));
  ASSERT_EQ(delegate_->finished.size(), 1u);
  // The location the delegate was given no longer exists once the file has been moved to the
  // destination.
  EXPECT_FALSE(foundation::FileManager::defaultManager().fileExistsAtPath(delegate_->finished[0]))
      << "the temporary file was moved";
  EXPECT_EQ(t->state(), DownloadTask::State::Completed);
}

// Each failure gives one completion with an error and no file at the destination. Resume data, and
// a part file kept beside it, exist only where the server sent an ETag and the failure left bytes
// that can be continued.
TEST_F(DownloadSessionTest, IncompleteOrRefusedAnswersNeverCountAsComplete) {
  struct Case {
    const char* name;
    Answer answer;
    long code;
    bool resumable;
  };
  Answer notFound = Answer::reply("<html>missing</html>", 404);
  Answer cut = file("0123456789");
  // Only 6 of the 10 bytes are sent before the connection drops.
  cut.cutAfter = 6;
  Answer cutNoValidator = file("0123456789", "");
  cutNoValidator.cutAfter = 6;
  Answer shortBody = file("01234");
  // Five bytes are sent against an announced length of 10, which the test expects to be treated
  // like a lost connection.
  shortBody.headers.emplace_back("Content-Length", "10");
  Answer offline = Answer::failure(net::urlError(net::URLErrorNotConnectedToInternet, "offline"));
  const Case cases[] = {
      {"not found", notFound, net::URLErrorBadServerResponse, false},
      {"cut off", cut, net::URLErrorNetworkConnectionLost, true},
      {"cut off, no validator", cutNoValidator, net::URLErrorNetworkConnectionLost, false},
      {"shorter than announced", shortBody, net::URLErrorNetworkConnectionLost, true},
      {"offline", offline, net::URLErrorNotConnectedToInternet, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_->answer("/bad.mp4", c.answer);
    auto out = std::make_shared<Outcome>();
    auto t = task(out, "http://media.test/bad.mp4", "bad.mp4");
    t->resume();
    runFor(2);
    ASSERT_EQ(out->completions, 1);
    ASSERT_TRUE(out->error);
    EXPECT_EQ(out->error->code, c.code);
    EXPECT_FALSE(out->path);
    EXPECT_FALSE(foundation::FileManager::defaultManager().fileExistsAtPath(documents() + "/bad.mp4"));
    EXPECT_EQ(t->resumeData().has_value(), c.resumable);
    auto parts =
        foundation::FileManager::defaultManager().contentsOfDirectory(DownloadSession::partialDirectory());
    // With its resume data beside it, for a later launch.
    EXPECT_EQ(parts.value_or(std::vector<std::string>{}).size(), c.resumable ? 2u : 0u)
        << "a partial file is kept only when it can be continued";
    EXPECT_EQ(DownloadSession::storedResumeData("http://media.test/bad.mp4").has_value(), c.resumable);
    // The folder is removed so the next case counts its entries from zero.
    if (t->resumeData()) {
      // Clean up for the next case.
      std::filesystem::remove_all(DownloadSession::partialDirectory());
    }
  }
}

// Two cancel asks are made before the clock runs. The first gets the resume data, the second gets
// a call with none, and the task completes once with Cancelled. The held transfer is closed and
// progress stops at 4 bytes.
TEST_F(DownloadSessionTest, EachCancelAskGetsOneAnswerAndOnlyTheFirstGetsData) {
  auto out = std::make_shared<Outcome>();
  auto first = std::make_shared<Outcome>();
  auto second = std::make_shared<Outcome>();
  std::shared_ptr<net::FakeTransport::HeldTransfer> transfer;
  auto t = halfDownloaded(out, &transfer);
  t->cancelByProducingResumeData(resumeInto(first));
  t->cancelByProducingResumeData(resumeInto(second));
  runFor(1);
  EXPECT_EQ(first->resumeHandlerCalls, 1);
  EXPECT_TRUE(first->resumeData);
  EXPECT_EQ(second->resumeHandlerCalls, 1);
  EXPECT_FALSE(second->resumeData);
  ASSERT_EQ(out->completions, 1);
  EXPECT_EQ(out->error->code, net::URLErrorCancelled);
  EXPECT_FALSE(transfer->isOpen());
  EXPECT_EQ(out->progress.back().completedUnitCount, 4);
}

// The continuing request asks for bytes from 4 with If-Range "v1". With the same ETag only the
// rest comes and the file is "0123456789". With "v2" the server sends the whole new body with 200,
// and the task starts over instead of appending it to "0123". The final progress equals the file
// size, 10 or 12.
TEST_F(DownloadSessionTest, ResumingSendsRangeAndIfRangeAndA200StartsOver) {
  struct Case {
    const char* name;
    Answer server;
    std::string expectedFile;
  };
  const Case cases[] = {
      {"same file: only the rest comes", file("0123456789"), "0123456789"},
      {"file changed: the whole new body, once", file("ABCDEFGHIJKL", "\"v2\""), "ABCDEFGHIJKL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = std::make_shared<Outcome>();
    auto t = halfDownloaded(first);
    t->cancelByProducingResumeData(resumeInto(first));
    runFor(1);
    ASSERT_EQ(first->resumeHandlerCalls, 1);
    ASSERT_TRUE(first->resumeData);
    // The URL can be read back from the resume data alone, without a session.
    EXPECT_EQ(DownloadSession::urlOfResumeData(*first->resumeData), "http://media.test/clip.mp4");

    auto second = resumeFrom(*first->resumeData, c.server);
    ASSERT_EQ(fake_->log().size(), 1u);
    EXPECT_EQ(fake_->log()[0].header("Range"), "bytes=4-");
    EXPECT_EQ(fake_->log()[0].header("If-Range"), "\"v1\"");
    ASSERT_EQ(second->completions, 1);
    ASSERT_TRUE(second->path) << (second->error ? second->error->localizedDescription : "");
    EXPECT_EQ(readFile(*second->path), c.expectedFile);
    ASSERT_FALSE(second->progress.empty());
    EXPECT_EQ(second->progress.back().completedUnitCount, static_cast<std::int64_t>(c.expectedFile.size()));
    // The file is removed so the next case writes to a free destination.
    std::filesystem::remove(*second->path);
  }
}

// A launch ended mid-download (killed: nothing was cancelled): the next one continues by range, and
// parts nothing can continue are swept.
TEST_F(DownloadSessionTest, ARelaunchContinuesACutOffDownloadByRangeAndSweepsTheRest) {
  namespace fs = std::filesystem;
  const fs::path parts = DownloadSession::partialDirectory();
  const fs::path kept = home_.path() + "/kept-parts";
  {
    auto first = std::make_shared<Outcome>();
    auto t = halfDownloaded(first);
    // What the disk holds at the moment the process dies.
    fs::copy(parts, kept);
    // A plain cancel and dropping the session end this launch. The folder is then replaced by the
    // copy taken before the cancel.
    t->cancel();
    runFor(1);
    session_.reset();
  }
  fs::remove_all(parts);
  fs::rename(kept, parts);
  auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
  // Three more cases for the sweep: a part no resume data names, a part dated 25 hours back with
  // its resume data, and resume data whose part does not exist.
  write(parts / "download-orphan.part", "no resume data names me");
  write(parts / "download-old.part", "01");
  write(parts / "download-old.part.resume",
        R"({"url":"http://media.test/old.mp4","file":"download-old.part","offset":2,"etag":"e"})");
  fs::last_write_time(parts / "download-old.part", fs::file_time_type::clock::now() - std::chrono::hours(25));
  write(parts / "download-gone.part.resume",
        R"({"url":"http://media.test/gone.mp4","file":"download-gone.part","offset":2,"etag":"e"})");

  foundation::ConsoleCapture console;
  // Six entries are present and the count of 4 leaves 2. The orphan, the old part, its resume data
  // and the resume data with no part are swept. Only the cut-off clip's part and resume data stay.
  EXPECT_EQ(DownloadSession::sweepPartials(), 4u);
  EXPECT_TRUE(console.contains("cannot be continued"));
  EXPECT_FALSE(DownloadSession::storedResumeData("http://media.test/old.mp4"));
  std::size_t left = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(parts)) ++left;
  EXPECT_EQ(left, 2u) << "the cut-off part and its resume data";

  // A fresh session, as the next launch would make.
  session_ = makeSession(4);
  auto stored = DownloadSession::storedResumeData("http://media.test/clip.mp4");
  ASSERT_TRUE(stored);
  // The stored offset of 4 becomes "bytes=4-", and the same "v1" goes out in If-Range.
  auto second = resumeFrom(*stored, file("0123456789"));
  ASSERT_EQ(fake_->log().size(), 1u);
  EXPECT_EQ(fake_->log()[0].header("Range"), "bytes=4-");
  EXPECT_EQ(fake_->log()[0].header("If-Range"), "\"v1\"");
  ASSERT_TRUE(second->path);
  EXPECT_EQ(readFile(*second->path), "0123456789");
  EXPECT_TRUE(fs::is_empty(parts)) << "a finished download keeps no part and no resume data";
}

// A server that continues from another byte than asked would splice two pieces: refused, nothing appended.
TEST_F(DownloadSessionTest, ARangeAnswerFromAnotherByteFailsWithoutAppending) {
  struct Case {
    const char* range;
    const char* body;
  };
  // The first would make a whole-looking file of ten bytes, "0123" + "234567".
  for (const auto& c : {Case{"bytes 2-7/10", "234567"}, Case{"bytes x-9/10", "456789"}}) {
    SCOPED_TRACE(c.range);
    auto first = std::make_shared<Outcome>();
    auto t = halfDownloaded(first);
    t->cancelByProducingResumeData(resumeInto(first));
    runFor(1);
    ASSERT_TRUE(first->resumeData);
    // A 206 answer carrying the right ETag but a Content-Range that does not start at byte 4,
    // where the part ends.
    Answer wrong = Answer::reply(c.body, 206);
    wrong.headers = {{"ETag", "\"v1\""}, {"Content-Range", c.range}, {"Accept-Ranges", "bytes"}};
    auto second = resumeFrom(*first->resumeData, wrong);
    ASSERT_EQ(second->completions, 1);
    EXPECT_FALSE(second->path);
    ASSERT_TRUE(second->error);
    EXPECT_EQ(second->error->code, net::URLErrorBadServerResponse);
    EXPECT_FALSE(std::filesystem::exists(documents() + "/clip.mp4"));
    // The refused continuation leaves no part file and no resume data behind.
    EXPECT_TRUE(std::filesystem::is_empty(DownloadSession::partialDirectory()));
  }
}

// Cases: not JSON, a file name that climbs out with "..", an absolute path, a non-web URL, a
// negative offset and no etag. Each is refused without making a task, and the console reports that
// the data was not readable.
TEST_F(DownloadSessionTest, ResumeDataIsRefusedWhenItCouldReachOutsideItsFolder) {
  auto bytes = [](const std::string& json) { return foundation::Data(json.begin(), json.end()); };
  const std::string cases[] = {
      "not json",
      R"({"url":"http://a/b.mp4","file":"../../Documents/x","offset":3,"etag":"e"})",
      R"({"url":"http://a/b.mp4","file":"/etc/passwd","offset":3,"etag":"e"})",
      R"({"url":"file:///etc/passwd","file":"p.part","offset":3,"etag":"e"})",
      R"({"url":"http://a/b.mp4","file":"p.part","offset":-1,"etag":"e"})",
      R"({"url":"http://a/b.mp4","file":"p.part","offset":3})",
  };
  foundation::ConsoleCapture console;
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(session_->downloadTaskWithResumeData(bytes(c), nullptr, nullptr, nullptr));
  }
  EXPECT_TRUE(console.contains("resume data not readable"));
}

// With a limit of 2 per host, tasks 0 and 1 open on media.test while 2 and 3 wait in the order
// they were resumed. The other host opens on its own slots. Cancelling task 2 while it waits
// completes it with Cancelled, and when task 1 finishes its slot goes to task 3.
TEST_F(DownloadSessionTest, AtMostNTransfersAHostTheRestWaitInOrder) {
  auto session = makeSession(2);
  Answer held = file("");
  held.held = true;
  fake_->answer("media.test", held);
  fake_->answer("other.test", held);
  std::vector<std::shared_ptr<Outcome>> outs;
  std::vector<std::shared_ptr<DownloadTask>> tasks;
  for (int i = 0; i < 4; ++i) {
    outs.push_back(std::make_shared<Outcome>());
    tasks.push_back(task(outs.back(), "http://media.test/" + std::to_string(i) + ".mp4",
                         std::to_string(i) + ".mp4", session));
    tasks.back()->resume();
  }
  auto elsewhere = std::make_shared<Outcome>();
  task(elsewhere, "http://other.test/x.mp4", "x.mp4", session)->resume();
  runUntilIdle();
  auto open = fake_->openHeld("media.test");
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0]->request().url, "http://media.test/0.mp4");
  EXPECT_EQ(open[1]->request().url, "http://media.test/1.mp4");
  EXPECT_EQ(fake_->openHeld("other.test").size(), 1u) << "another host has its own slots";

  // Cancelling a waiting task frees nothing and it never starts.
  tasks[2]->cancel();
  // Task 1 gets one byte and finishes, which frees one of the two slots.
  open[1]->send("x");
  open[1]->finish();
  runFor(1);
  EXPECT_EQ(outs[1]->completions, 1);
  EXPECT_EQ(outs[2]->completions, 1);
  EXPECT_EQ(outs[2]->error->code, net::URLErrorCancelled);
  open = fake_->openHeld("media.test");
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[1]->request().url, "http://media.test/3.mp4");
  // The session never ran more than the limit at once, counted over the whole test.
  EXPECT_EQ(session->maxRunningTransfersSeen(), 2);
}

// Three states, each giving one resume-handler call and one completion. A running task with no
// ETag gets no data. A finished task gets no data and keeps its success. A task never resumed is
// answered as well.
TEST_F(DownloadSessionTest, CancelGivesExactlyOneAnswerWhateverTheState) {
  // No validator: nothing to continue from.
  Answer held = file("", "");
  held.held = true;
  fake_->answer("/a.mp4", held);
  auto out = std::make_shared<Outcome>();
  auto t = task(out, "http://media.test/a.mp4");
  t->resume();
  runUntilIdle();
  fake_->openHeld("/a.mp4")[0]->send("abc");
  t->cancelByProducingResumeData(resumeInto(out));
  runFor(1);
  EXPECT_EQ(out->resumeHandlerCalls, 1);
  EXPECT_FALSE(out->resumeData);
  EXPECT_EQ(out->completions, 1);

  // Finished before the cancel: the handler gets none, the completion stays the success.
  fake_->answer("/b.mp4", file("done"));
  auto done = std::make_shared<Outcome>();
  auto finished = task(done, "http://media.test/b.mp4", "b.mp4");
  finished->resume();
  runFor(1);
  finished->cancelByProducingResumeData(resumeInto(done));
  runFor(1);
  EXPECT_EQ(done->resumeHandlerCalls, 1);
  EXPECT_FALSE(done->resumeData);
  EXPECT_EQ(done->completions, 1);
  EXPECT_FALSE(done->error);

  // Never resumed.
  auto idle = std::make_shared<Outcome>();
  task(idle, "http://media.test/c.mp4")->cancelByProducingResumeData(resumeInto(idle));
  runFor(1);
  EXPECT_EQ(idle->resumeHandlerCalls, 1);
  EXPECT_EQ(idle->completions, 1);
}

TEST_F(DownloadSessionTest, AnUnwritableDownloadFolderFailsWithAConsoleLine) {
  // A file where the partial folder should be.
  const std::string tmp = foundation::FileManager::defaultManager().temporaryDirectory();
  // The temporary directory is created first so that the blocking file can be written at
  // partialDirectory().
  std::filesystem::create_directories(tmp);
  // A regular file at the folder's path keeps the folder from being created. The test expects an
  // error in the Cocoa domain, no path and a console line starting "download:".
  std::ofstream(DownloadSession::partialDirectory()) << "in the way";
  fake_->answer("/a.mp4", file("abc"));
  foundation::ConsoleCapture console;
  auto out = std::make_shared<Outcome>();
  task(out, "http://media.test/a.mp4")->resume();
  runFor(1);
  ASSERT_EQ(out->completions, 1);
  ASSERT_TRUE(out->error);
  EXPECT_EQ(out->error->domain, "NSCocoaErrorDomain");
  EXPECT_FALSE(out->path);
  EXPECT_TRUE(console.contains("download:"));
}

TEST_F(DownloadSessionTest, OverRealHttpAHostSeesAtMostNConnectionsAndEveryFileArrives) {
  // With the fake removed, these transfers go to the real local server.
  net::HttpClient::shared().setTransport(nullptr);
  testing_support::LocalHttpServer server([](const testing_support::LocalHttpServer::Request& r) {
    testing_support::LocalHttpServer::Answer a;
    a.body = "body of " + r.target;
    // Each answer is held back 40 ms, so with five tasks and a limit of 2 some tasks must wait for
    // a slot.
    a.delayMs = 40;
    a.headers = {{"ETag", "\"1\""}, {"Accept-Ranges", "bytes"}};
    return a;
  });
  auto session = makeSession(2);
  std::vector<std::shared_ptr<Outcome>> outs;
  for (int i = 0; i < 5; ++i) {
    outs.push_back(std::make_shared<Outcome>());
    task(outs.back(), server.url("/v" + std::to_string(i) + ".mp4"), "v" + std::to_string(i) + ".mp4",
         session)
        ->resume();
  }
  // Polls in steps of 0.1 s, stopping as soon as every task has completed once, for at most 200
  // steps.
  for (int i = 0; i < 200; ++i) {
    if (std::all_of(outs.begin(), outs.end(), [](const auto& o) { return o->completions == 1; })) break;
    runFor(0.1);
  }
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(outs[i]->completions, 1);
    ASSERT_TRUE(outs[i]->path);
    EXPECT_EQ(readFile(*outs[i]->path), "body of /v" + std::to_string(i) + ".mp4");
  }
  EXPECT_LE(server.maxConcurrentConnections(), 2);
  EXPECT_EQ(session->maxRunningTransfersSeen(), 2);
}

// The Content-Disposition filename wins, otherwise the last segment of the URL path is used. A
// name that holds a path, "..", a percent-encoded "..", or an empty last segment gives no name at
// all.
TEST_F(DownloadSessionTest, SuggestedFilenameIsNeverAPath) {
  struct Case {
    std::string disposition;
    std::string url;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"attachment; filename=\"clip.mp4\"", "http://a/x/y.MOV", "clip.mp4"},
      {"", "http://a/x/y.MOV", "y.MOV"},
      {"attachment; filename=\"../../Documents/evil.mp4\"", "http://a/x/y.MOV", std::nullopt},
      {"attachment; filename=..", "http://a/x/y.MOV", std::nullopt},
      {"", "http://a/x/%2E%2E", std::nullopt},
      {"", "http://a/", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disposition + " " + c.url);
    net::Response r;
    r.url = c.url;
    if (!c.disposition.empty()) r.headers.emplace_back("Content-Disposition", c.disposition);
    EXPECT_EQ(DownloadTask::suggestedFilename(r), c.expected);
  }
}

}  // namespace
