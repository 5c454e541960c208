/*
 * Tests the cache that turns a live wallpaper's video URL into a file in the documents directory,
 * run against a fake transport that holds every transfer to the media host open until a test
 * answers it. `ask` records each progress fraction and final file a caller receives. `serve` plays
 * a byte-range server, so full bodies, partial bodies, cuts and resumes can be staged. Between
 * steps the tests run the virtual clock with runUntilIdle or runFor, so queued work and callbacks
 * have landed before anything is asserted. The tests cover joined duplicate requests, the
 * thread-count limit that pauses the oldest download, resuming from an offset, failures, refused
 * URLs, clamping of the count and the launch sweep of partial files.
 */
#include "catalogue/LiveWallpaperCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "CatalogueFixture.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/FileManager.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"

namespace testing_support {
namespace {

using foundation::Url;
using Held = std::shared_ptr<net::FakeTransport::HeldTransfer>;

// Reads the whole file as bytes. A missing file gives an empty string, so a comparison with a body
// fails instead of throwing.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each index gets a distinct body: "video-" plus the index plus a dash, then 20 copies of the
// letter 'a'+i. For i=1 that is "video-1-" followed by twenty 'b', 28 bytes, so a cut at 8 sends
// exactly the prefix.
std::string body(int i) { return "video-" + std::to_string(i) + "-" + std::string(20, 'a' + i); }
// The last path component, for example live-1.MOV, is the name the cache gives the file in the
// documents directory.
std::string videoUrl(int i) { return "http://media.test/live/live-" + std::to_string(i) + ".MOV"; }

// Every answer a caller got.
struct Answers {
  // One entry per completion call. An empty optional is a failed or refused request.
  std::vector<std::optional<Url>> files;
  // Every fractionCompleted the progress callback reported, in order.
  std::vector<double> progress;
};

class LiveWallpaperCacheTest : public CatalogueTest {
 protected:
  // Every request to media.test becomes a held transfer, so no download can finish until a test
  // calls serve, fail or finish on it.
  void SetUp() override {
    CatalogueTest::SetUp();
    fake_ = net::HttpClient::shared().transport();
    net::FakeTransport::Answer held;
    held.held = true;
    fake_->answer("media.test", held);
  }

  // The thread count is handed over as a closure, not as a value; tests call config() to have it
  // read and clamped.
  std::shared_ptr<tesvane::LiveWallpaperCache> makeCache(std::int64_t threads) {
    return std::make_shared<tesvane::LiveWallpaperCache>([threads] { return threads; });
  }

  // The Answers live in a shared pointer captured by both callbacks. A caller answered later,
  // after the clock runs, still writes into the object returned here.
  std::shared_ptr<Answers> ask(tesvane::LiveWallpaperCache& cache, const std::string& url) {
    auto out = std::make_shared<Answers>();
    cache.getFileFromUrl(
        Url::parse(url),
        [out](const foundation::Progress& p) { out->progress.push_back(p.fractionCompleted()); },
        [out](const std::optional<Url>& file) { out->files.push_back(file); });
    return out;
  }

  std::vector<Held> open() const { return fake_->openHeld("media.test"); }
  // Matches the exact request URL. It returns nullptr when that video has no open transfer, which
  // is how tests check that a download was paused.
  Held openFor(int i) const {
    for (auto& t : open()) {
      if (t->request().url == videoUrl(i)) return t;
    }
    return nullptr;
  }

  // Answers like a static file server (byte ranges, a validator): `upTo` bytes of the body, then the end, a
  // lost connection, or (`dropAtCut` off) nothing more for now.
  static void serve(const Held& t, const std::string& content, std::size_t upTo = std::string::npos,
                    bool dropAtCut = true) {
    // The Range header has the form "bytes=N-". substr(6) skips "bytes=", and stoul stops at the
    // dash, so "bytes=8-" gives 8.
    std::size_t from = 0;
    const std::string range = t->request().header("Range");
    if (!range.empty()) from = std::stoul(range.substr(6));
    const std::string size = std::to_string(content.size());
    std::vector<std::pair<std::string, std::string>> headers{{"ETag", "\"e1\""}, {"Accept-Ranges", "bytes"}};
    // For a resume from 8 of body(1), this answers 206 with "bytes 8-27/28" and a Content-Length
    // of 20.
    if (from > 0) {
      headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                std::to_string(content.size() - 1) + "/" + size);
      headers.emplace_back("Content-Length", std::to_string(content.size() - from));
      t->respond(206, headers);
    } else {
      headers.emplace_back("Content-Length", size);
      t->respond(200, headers);
    }
    // upTo defaults to npos, so without a cut the rest of the body is sent.
    const std::size_t end = std::min(upTo, content.size());
    t->send(content.substr(from, end - from));
    // Finishes only once the whole body is out. Otherwise the transfer either fails as a lost
    // connection or, with dropAtCut off, stays open with part of the body delivered.
    if (end == content.size()) {
      t->finish();
    } else if (dropAtCut) {
      t->fail(net::urlError(net::URLErrorNetworkConnectionLost, "cut"));
    }
  }

  std::string documents(const std::string& name) const {
    return foundation::FileManager::defaultManager().documentsDirectory() + "/" + name;
  }
  // Turns tasks into their tags, so the order of activeTasks can be compared as plain names.
  static std::vector<std::string> tags(const std::vector<std::shared_ptr<net::DownloadTask>>& tasks) {
    std::vector<std::string> out;
    for (const auto& t : tasks) out.push_back(tesvane::LiveWallpaperCache::tagOf(t));
    return out;
  }

  std::shared_ptr<net::FakeTransport> fake_;
};

TEST_F(LiveWallpaperCacheTest, AVideoAlreadyInDocumentsIsAnsweredAtOnceWithoutADownload) {
  // Creates the documents directory itself by taking the parent of a path inside it.
  std::filesystem::create_directories(std::filesystem::path(documents("x")).parent_path());
  std::ofstream(documents("live-1.MOV")) << "cached";
  auto cache = makeCache(4);
  // The log is cleared after the cache is built, so an empty log proves that answering the cached
  // file sent no request.
  fake_->clearLog();
  auto out = ask(*cache, videoUrl(1));
  ASSERT_EQ(out->files.size(), 1u) << "answered before the call returned";
  EXPECT_EQ(out->files[0]->path(), documents("live-1.MOV"));
  EXPECT_TRUE(fake_->log().empty());
  EXPECT_TRUE(cache->activeTasks().empty());
  EXPECT_TRUE(cache->isFileExist("live-1.MOV"));
  // A name that climbs out with ".." is answered false, even when it names the same file.
  EXPECT_FALSE(cache->isFileExist("../Documents/live-1.MOV"));
}

TEST_F(LiveWallpaperCacheTest, EveryCallerOfOneVideoGetsTheOneDownloadsFile) {
  auto cache = makeCache(4);
  auto first = ask(*cache, videoUrl(1));
  auto second = ask(*cache, videoUrl(1));
  // Lets the cache start its transfer. Both callers must share that one held transfer.
  runUntilIdle();
  ASSERT_EQ(open().size(), 1u) << "one download for both";
  serve(open()[0], body(1));
  runFor(1);
  for (const auto& out : {first, second}) {
    ASSERT_EQ(out->files.size(), 1u);
    ASSERT_TRUE(out->files[0]);
    EXPECT_EQ(out->files[0]->path(), documents("live-1.MOV"));
    ASSERT_FALSE(out->progress.empty());
    EXPECT_DOUBLE_EQ(out->progress.back(), 1.0);
  }
  EXPECT_EQ(readFile(documents("live-1.MOV")), body(1));
  EXPECT_TRUE(cache->activeTasks().empty());
}

// A caller on a cell's queue asking while the download ends on main: it joins the download or finds the
// file, never neither.
TEST_F(LiveWallpaperCacheTest, ACallerAskingWhileTheDownloadEndsIsAlwaysAnswered) {
  auto cache = makeCache(4);
  for (int round = 0; round < 150; ++round) {
    const std::string url = "http://media.test/live/race-" + std::to_string(round) + ".MOV";
    auto first = ask(*cache, url);
    runUntilIdle();
    Held held;
    for (auto& t : open()) {
      if (t->request().url == url) held = t;
    }
    ASSERT_TRUE(held) << round;
    std::atomic<bool> go{false};
    std::atomic<int> answers{0};
    std::thread caller([&] {
      while (!go.load()) std::this_thread::yield();
      cache->getFileFromUrl(Url::parse(url), nullptr,
                            [&](const std::optional<Url>& file) { answers += file ? 1 : 100; });
    });
    go = true;
    serve(held, body(round % 20));
    runUntilIdle();
    caller.join();
    // Gives any late or duplicate delivery time to land before the count is checked.
    runFor(0.1);
    EXPECT_EQ(answers.load(), 1) << "round " << round;
    ASSERT_EQ(first->files.size(), 1u) << round;
  }
}

// With four slots, video 1 is left half-received, with 8 bytes and the transfer still open. Asking
// for a fifth pauses the oldest running download instead of queueing the new one. activeTasks
// lists the newest first, the paused task moves to tasks(), and its caller is not answered.
TEST_F(LiveWallpaperCacheTest, FifthVideoPausesTheOldestAndAskingAgainResumesIt) {
  auto cache = makeCache(4);
  std::vector<std::shared_ptr<Answers>> outs;
  for (int i = 1; i <= 4; ++i) outs.push_back(ask(*cache, videoUrl(i)));
  runUntilIdle();
  // Video 1 has received part of its body when the fifth is asked for.
  Held one = openFor(1);
  ASSERT_TRUE(one);
  serve(one, body(1), 8, false);
  outs.push_back(ask(*cache, videoUrl(5)));
  runFor(1);

  EXPECT_EQ(tags(cache->activeTasks()),
            (std::vector<std::string>{"live-5.MOV", "live-4.MOV", "live-3.MOV", "live-2.MOV"}));
  EXPECT_FALSE(one->isOpen());
  ASSERT_EQ(cache->tasks().size(), 1u);
  EXPECT_EQ(tesvane::LiveWallpaperCache::tagOf(cache->tasks()[0]), "live-1.MOV");
  EXPECT_TRUE(outs[0]->files.empty()) << "a paused video is not a failure";

  fake_->clearLog();
  // Asking for the paused video again resumes it from byte 8 and pauses the oldest running one,
  // video 2. The log holds only that single resume request.
  auto again = ask(*cache, videoUrl(1));
  runFor(1);
  EXPECT_EQ(tags(cache->activeTasks()),
            (std::vector<std::string>{"live-1.MOV", "live-5.MOV", "live-4.MOV", "live-3.MOV"}));
  EXPECT_FALSE(openFor(2)) << "the oldest running one made room";
  ASSERT_EQ(fake_->log().size(), 1u);
  EXPECT_EQ(fake_->log()[0].header("Range"), "bytes=8-");
  serve(openFor(1), body(1));
  runFor(1);
  EXPECT_EQ(readFile(documents("live-1.MOV")), body(1));
  ASSERT_EQ(outs[0]->files.size(), 1u) << "the first caller is answered by the resumed download";
  ASSERT_EQ(again->files.size(), 1u);
  EXPECT_TRUE(again->files[0]);
}

// With one slot, each newer request pauses the one that runs. Once the newest finishes, the paused
// videos restart by themselves one at a time, in an order the loop below does not assume.
TEST_F(LiveWallpaperCacheTest, APausedVideoContinuesByItselfWhenASlotFrees) {
  auto cache = makeCache(1);
  auto a = ask(*cache, videoUrl(1));
  runUntilIdle();
  Held first = openFor(1);
  serve(first, body(1), 5, false);
  auto b = ask(*cache, videoUrl(2));
  auto c = ask(*cache, videoUrl(3));  // waits for a permit; never blocks this (main) thread
  runFor(1);
  EXPECT_EQ(tags(cache->activeTasks()), (std::vector<std::string>{"live-3.MOV"}));
  serve(openFor(3), body(3));
  runFor(1);
  ASSERT_EQ(c->files.size(), 1u);
  // Both paused videos come back one after the other and every caller is answered.
  for (int round = 0; round < 2; ++round) {
    auto running = open();
    ASSERT_EQ(running.size(), 1u);
    // Picks whichever paused video the cache restarted, so the right body is served to it.
    int i = running[0]->request().url == videoUrl(1) ? 1 : 2;
    serve(running[0], body(i));
    runFor(1);
  }
  ASSERT_EQ(a->files.size(), 1u);
  ASSERT_EQ(b->files.size(), 1u);
  EXPECT_EQ(readFile(documents("live-1.MOV")), body(1));
  EXPECT_EQ(readFile(documents("live-2.MOV")), body(2));
  EXPECT_TRUE(cache->tasks().empty());
}

// A failure answers both joined callers with no file, logs the name, and leaves nothing that
// counts as the video. A later ask opens a fresh transfer.
TEST_F(LiveWallpaperCacheTest, AFailedDownloadAnswersEveryCallerAndIsTriedAgainLater) {
  auto cache = makeCache(2);
  foundation::ConsoleCapture console;
  auto first = ask(*cache, videoUrl(1));
  auto second = ask(*cache, videoUrl(1));
  runUntilIdle();
  openFor(1)->fail(net::urlError(net::URLErrorNotConnectedToInternet, "offline"));
  runFor(1);
  for (const auto& out : {first, second}) {
    ASSERT_EQ(out->files.size(), 1u);
    EXPECT_FALSE(out->files[0]);
  }
  EXPECT_TRUE(cache->activeTasks().empty()) << "no longer taken as running";
  EXPECT_TRUE(console.contains("download of live-1.MOV failed"));
  EXPECT_FALSE(cache->isFileExist("live-1.MOV"));

  auto later = ask(*cache, videoUrl(1));
  runUntilIdle();
  ASSERT_TRUE(openFor(1));
  serve(openFor(1), body(1));
  runFor(1);
  ASSERT_EQ(later->files.size(), 1u);
  EXPECT_TRUE(later->files[0]);
}

TEST_F(LiveWallpaperCacheTest, ADownloadCutOffHalfWayContinuesFromWhereItStopped) {
  auto cache = makeCache(4);
  auto first = ask(*cache, videoUrl(1));
  runUntilIdle();
  // The default dropAtCut ends the transfer as a lost connection after 10 bytes, so the caller
  // gets no file. The received bytes are kept for a resume, and the next request asks for
  // "bytes=10-".
  serve(openFor(1), body(1), 10);
  runFor(1);
  ASSERT_EQ(first->files.size(), 1u);
  EXPECT_FALSE(first->files[0]);
  EXPECT_FALSE(cache->isFileExist("live-1.MOV")) << "a truncated file never counts as the video";

  fake_->clearLog();
  auto second = ask(*cache, videoUrl(1));
  runUntilIdle();
  ASSERT_EQ(fake_->log().size(), 1u);
  EXPECT_EQ(fake_->log()[0].header("Range"), "bytes=10-");
  serve(openFor(1), body(1));
  runFor(1);
  ASSERT_EQ(second->files.size(), 1u);
  ASSERT_TRUE(second->files[0]);
  EXPECT_EQ(readFile(documents("live-1.MOV")), body(1));
}

TEST_F(LiveWallpaperCacheTest, FileNamesComeFromTheUrlNeverFromTheServer) {
  auto cache = makeCache(4);
  auto out = ask(*cache, videoUrl(1));
  runUntilIdle();
  Held t = openFor(1);
  // The server suggests a climbing file name. The cache must still name the file after the URL's
  // last component.
  t->respond(200, {{"Content-Disposition", "attachment; filename=\"../../evil.MOV\""},
                   {"Content-Length", std::to_string(body(1).size())}});
  t->send(body(1));
  t->finish();
  runFor(1);
  ASSERT_EQ(out->files.size(), 1u);
  ASSERT_TRUE(out->files[0]);
  EXPECT_EQ(out->files[0]->path(), documents("live-1.MOV"));

  foundation::ConsoleCapture console;
  fake_->clearLog();
  // A last component of "..", an empty path and unparsable text are each refused at once: the
  // answer is there before the clock runs, and the log shows that no request left.
  for (const char* bad : {"http://media.test/live/..", "http://media.test/", "not a url at all"}) {
    SCOPED_TRACE(bad);
    auto refused = ask(*cache, bad);
    ASSERT_EQ(refused->files.size(), 1u);
    EXPECT_FALSE(refused->files[0]);
  }
  EXPECT_TRUE(fake_->log().empty());
}

TEST_F(LiveWallpaperCacheTest, ThreadCountBelowOneIsClampedToOne) {
  struct Case {
    std::int64_t remote;
    std::int64_t expected;
  };
  // Below one becomes one. Above one is kept and also sets the session's per-host connection
  // limit.
  for (const Case& c : {Case{-3, 1}, Case{0, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.remote);
    auto cache = makeCache(c.remote);
    cache->config();
    EXPECT_EQ(cache->threadCount(), c.expected);
    EXPECT_EQ(cache->manager()->configuration().HTTPMaximumConnectionsPerHost, c.expected);
    EXPECT_TRUE(cache->manager()->configuration().allowsCellularAccess);
  }
}

// With load_threads at 0, the catalogue's cache ends at 4, not at the clamped 1, so the catalogue
// does not pass 0 straight through.
TEST_F(LiveWallpaperCacheTest, TheCatalogueCreatesItsCacheSizedByLoadThreads) {
  setRemote({{"load_threads", 0}});
  auto catalogue = createCatalogue();
  ASSERT_TRUE(catalogue->liveWallpaperCache());
  catalogue->liveWallpaperCache()->config();
  EXPECT_EQ(catalogue->liveWallpaperCache()->threadCount(), 4);
}

// A launch that never shows a live wallpaper still clears what earlier ones could not finish, off the
// main thread; what can be continued stays.
TEST_F(LiveWallpaperCacheTest, TheLaunchSweepsUnfinishedDownloadsWithoutAVideoBeingAskedFor) {
  namespace fs = std::filesystem;
  // An orphaned .part file with no resume data must be removed. A .part file named by a .resume
  // record at offset 2 must survive, because it can be continued.
  const fs::path parts = net::DownloadSession::partialDirectory();
  fs::create_directories(parts);
  auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
  write(parts / "download-orphan.part", "no resume data names me");
  write(parts / "download-kept.part", "01");
  write(parts / "download-kept.part.resume",
        R"({"url":"http://media.test/live/live-1.MOV","file":"download-kept.part","offset":2,"etag":"e"})");

  foundation::ConsoleCapture console;
  auto catalogue = createCatalogue();
  // Still present right after creation: the sweep is queued, not run on the launching thread.
  EXPECT_TRUE(fs::exists(parts / "download-orphan.part")) << "swept on the launching thread";
  runUntilIdle();
  EXPECT_FALSE(fs::exists(parts / "download-orphan.part"));
  // Under the virtual clock both queues run on this thread; the queue the sweep's line came from tells them
  // apart.
  const auto queue = console.queueOf("removed 1 unfinished download file(s)");
  ASSERT_TRUE(queue) << testing::PrintToString(console.lines());
  // The sweep's log line must come from a queue whose name starts with "global.", not from the
  // main queue.
  EXPECT_TRUE(queue->starts_with("global.")) << "swept on the queue \"" << *queue << "\"";
  EXPECT_TRUE(net::DownloadSession::storedResumeData(videoUrl(1)));
}

}  // namespace
}  // namespace testing_support
