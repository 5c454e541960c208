/*
 * Exercises the live wallpaper cache and the download session against loopback servers and the
 * local media server. fileAnswer serves a body with a fixed ETag and can cut a full answer short.
 * It honours Range only when If-Range is absent or matches that ETag. A proxy in front of the
 * media server applies the same cut to real upstream answers. The tests check that a cut-off
 * download fails and that the next request asks only for the rest. They also check that session
 * resume data continues by range, and that all eight catalogue videos arrive byte for byte.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "catalogue/LiveWallpaperCache.h"
#include "platform/foundation/FileManager.h"
#include "platform/net/DownloadSession.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetError.h"
#include "support/LocalHttpServer.h"
#include "support/SourceDir.h"
#include "support/TempHome.h"
#include "support/VirtualClockTest.h"

namespace {

using testing_support::LocalHttpServer;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The media address of the local server the ctest fixture started.
std::string mediaUrl() {
  const std::string dir = testing_support::serverDataDir();
  std::ifstream in(dir + "/env");
  std::string line;
  while (std::getline(in, line)) {
    // 18 is the length of "TESVANE_MEDIA_URL=", so the rest of the line is the address. The result
    // is empty when the file or the line is missing.
    if (line.starts_with("TESVANE_MEDIA_URL=")) return line.substr(18);
  }
  return "";
}

// A static file on the loopback server: byte ranges with If-Range on its ETag, like the media server.
LocalHttpServer::Answer fileAnswer(const LocalHttpServer::Request& r, const std::string& body, int cutAfter) {
  LocalHttpServer::Answer a;
  a.headers = {{"ETag", "\"clip-1\""}, {"Accept-Ranges", "bytes"}};
  auto range = r.headers.find("range");
  auto ifRange = r.headers.find("if-range");
  if (range != r.headers.end() && (ifRange == r.headers.end() || ifRange->second == "\"clip-1\"")) {
    // substr(6) skips "bytes=", and stoul stops at the dash. So "bytes=15000-" gives 15000, and
    // with a 40000-byte body the header becomes "bytes 15000-39999/40000".
    const std::size_t from = std::stoul(range->second.substr(6));
    a.status = 206;
    a.headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                std::to_string(body.size() - 1) + "/" +
                                                std::to_string(body.size()));
    a.body = body.substr(from);
    return a;
  }
  a.body = body;
  // The cut applies only to a full answer, never to a ranged 206 one.
  a.cutAfterBytes = cutAfter;
  return a;
}

class DownloadsTest : public testing_support::VirtualClockTest {
 protected:
  void SetUp() override {
    VirtualClockTest::SetUp();
    net::HttpClient::shared().setTransport(nullptr);
    media_ = mediaUrl();
    ASSERT_FALSE(media_.empty()) << "no local server (server/tesvane-server start)";
  }
  // Runs until `done` holds (network answers are awaited in real time, bounded).
  bool waitUntil(const std::function<bool()>& done) {
    // 600 steps of 0.1 seconds bound the wait to 60 seconds of clock time; the final call reports
    // whether the condition finally held.
    for (int i = 0; i < 600 && !done(); ++i) runFor(0.1);
    return done();
  }
  std::string documents(const std::string& name) const {
    return foundation::FileManager::defaultManager().documentsDirectory() + "/" + name;
  }

  testing_support::TempHome home_;
  std::string media_;
};

TEST_F(DownloadsTest, AVideoCutOffHalfWayIsFinishedFromWhereItStopped) {
  std::string body;
  // 40000 bytes cycling through a to z, so a byte range joined at the wrong offset shows up in the
  // comparison.
  for (int i = 0; i < 40000; ++i) body += static_cast<char>('a' + i % 26);
  std::atomic<int> served{0};
  LocalHttpServer server(
      [&](const LocalHttpServer::Request& r) { return fileAnswer(r, body, served++ == 0 ? 15000 : -1); });
  auto cache = std::make_shared<tesvane::LiveWallpaperCache>([] { return 4; });
  std::vector<std::optional<foundation::Url>> answers;
  auto ask = [&] {
    cache->getFileFromUrl(foundation::Url::parse(server.url("/live/clip.MOV")), nullptr,
                          [&](const std::optional<foundation::Url>& f) { answers.push_back(f); });
  };
  ask();
  ASSERT_TRUE(waitUntil([&] { return answers.size() == 1; }));
  EXPECT_FALSE(answers[0]) << "a cut-off download is a failure";
  EXPECT_FALSE(cache->isFileExist("clip.MOV"));

  ask();
  ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }));
  ASSERT_TRUE(answers[1]);
  EXPECT_EQ(readFile(answers[1]->path()), body);
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // A ranged second request starting at 15000 shows that the cache kept the partial bytes and sent
  // the ETag back as its validator.
  EXPECT_EQ(requests[1].headers["range"], "bytes=15000-") << "only the rest was asked for";
  EXPECT_EQ(requests[1].headers["if-range"], "\"clip-1\"");
}

TEST_F(DownloadsTest, TheMediaServerContinuesADownloadByRange) {
  // A loopback hop in front of the media server that drops the first answer part-way.
  const std::string upstream = media_ + "/live/live-01.MOV";
  std::atomic<int> hops{0};
  std::vector<long> upstreamStatus;
  std::mutex mutex;
  LocalHttpServer proxy([&](const LocalHttpServer::Request& r) {
    net::Request forward;
    forward.url = upstream;
    forward.timeout = 10;
    // Only the range headers are forwarded, so the upstream chooses between 200 and 206 from
    // exactly what the client asked.
    for (const char* h : {"range", "if-range"}) {
      if (r.headers.count(h)) forward.setHeader(h, r.headers.at(h));
    }
    auto result = net::HttpClient::shared().sendSync(forward);
    LocalHttpServer::Answer a;
    if (!result.response) {
      a.status = 502;
      return a;
    }
    {
      std::lock_guard lock(mutex);
      upstreamStatus.push_back(result.response->statusCode);
    }
    a.status = static_cast<int>(result.response->statusCode);
    for (const char* h : {"ETag", "Last-Modified", "Accept-Ranges", "Content-Range", "Content-Type"}) {
      if (auto v = result.response->header(h)) a.headers.emplace_back(h, *v);
    }
    a.body = result.response->body;
    // The first answer through the proxy is cut at half its body; later ones pass whole.
    if (hops++ == 0) a.cutAfterBytes = static_cast<int>(a.body.size() / 2);
    return a;
  });
  // A direct fetch of the whole video serves as the reference for the resumed file.
  const auto whole = net::HttpClient::shared().getSync(upstream, 10);
  ASSERT_TRUE(whole);

  auto session = net::DownloadSession::sessionWithConfiguration({});
  struct Outcome {
    int calls = 0;
    std::optional<std::string> path;
    std::optional<foundation::Error> error;
  };
  auto run = [&](const std::shared_ptr<net::DownloadTask>& task, Outcome& out) {
    task->resume();
    return waitUntil([&] { return out.calls == 1; });
  };
  auto completion = [](Outcome& out) {
    return [&out](std::optional<net::Response>, std::optional<std::string> p,
                  std::optional<foundation::Error> e) {
      ++out.calls;
      out.path = std::move(p);
      out.error = std::move(e);
    };
  };
  auto destination = [this](const std::string&, const net::Response&) { return documents("live-01.MOV"); };
  net::Request request;
  request.url = proxy.url("/live-01.MOV");
  Outcome first;
  auto task = session->downloadTaskWithRequest(request, nullptr, destination, completion(first));
  ASSERT_TRUE(run(task, first));
  ASSERT_TRUE(first.error);
  // The proxy's cut surfaces as a connection-lost error, and the task must still offer resume
  // data.
  EXPECT_EQ(first.error->code, net::URLErrorNetworkConnectionLost);
  auto resumeData = task->resumeData();
  ASSERT_TRUE(resumeData) << "the media server names a validator and accepts ranges";

  Outcome second;
  auto resumed = session->downloadTaskWithResumeData(*resumeData, nullptr, destination, completion(second));
  ASSERT_TRUE(resumed);
  ASSERT_TRUE(run(resumed, second));
  ASSERT_TRUE(second.path) << (second.error ? second.error->localizedDescription : "");
  EXPECT_EQ(readFile(*second.path), std::string(whole->begin(), whole->end()));
  std::lock_guard lock(mutex);
  // 200 for the first full request and 206 for the resumed one: the upstream sent only the missing
  // part.
  EXPECT_EQ(upstreamStatus, (std::vector<long>{200, 206})) << "the media server sent only the rest";
}

TEST_F(DownloadsTest, EveryLiveVideoOfTheCatalogueArrivesWhole) {
  auto cache = std::make_shared<tesvane::LiveWallpaperCache>([] { return 4; });
  std::map<std::string, std::optional<foundation::Url>> answers;
  // Names run live-01 to live-08; the "live-0" prefix holds only for single-digit numbers.
  for (int i = 1; i <= 8; ++i) {
    const std::string name = "live-0" + std::to_string(i) + ".MOV";
    cache->getFileFromUrl(foundation::Url::parse(media_ + "/live/" + name), nullptr,
                          [&answers, name](const std::optional<foundation::Url>& f) { answers[name] = f; });
  }
  ASSERT_TRUE(waitUntil([&] { return answers.size() == 8; }));
  for (const auto& [name, file] : answers) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(file);
    auto expected = net::HttpClient::shared().getSync(media_ + "/live/" + name, 10);
    ASSERT_TRUE(expected);
    EXPECT_EQ(readFile(file->path()), std::string(expected->begin(), expected->end()));
  }
  // After every answer has arrived, the cache holds neither active nor queued tasks.
  EXPECT_TRUE(cache->activeTasks().empty());
  EXPECT_TRUE(cache->tasks().empty());
}

}  // namespace
