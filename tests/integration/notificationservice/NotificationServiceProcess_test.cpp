// The notification service as its own process: a payload file in, the delivered content out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "support/TempHome.h"

namespace {

using foundation::Value;

// status stays -1 when popen fails or the child does not exit normally; out collects only the
// child's standard output.
struct ProcessRun {
  int status = -1;
  std::string out;
};

class NotificationServiceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The build directory comes from the environment, and the service executable must sit under
    // its host directory.
    const char* build = std::getenv("TESVANE_BUILD_DIR");
    ASSERT_TRUE(build && *build);
    exe_ = std::string(build) + "/host/tesvane-notification-service";
    ASSERT_TRUE(std::filesystem::exists(exe_)) << exe_;
  }

  ProcessRun run(const std::string& payload, const std::string& flags = "") {
    const std::string file = home_.path() + "/payload.json";
    // Every run writes the same payload file, so each call replaces the previous payload.
    std::ofstream(file, std::ios::binary) << payload;
    return runFile(file, flags);
  }

  ProcessRun runFile(const std::string& file, const std::string& flags) {
    const std::string command =
        "'" + exe_ + "' --home '" + home_.path() + "' --payload '" + file + "' " + flags + " 2>/dev/null";
    ProcessRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.out.append(buffer, n);
    int status = pclose(pipe);
    // WEXITSTATUS is read only after WIFEXITED confirms a normal exit.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }

  std::vector<Value> delivered() const {
    // Each line of delivered.jsonl is one delivered notification; lines that fail to parse are
    // skipped.
    std::ifstream in(home_.path() + "/Notifications/delivered.jsonl");
    std::vector<Value> out;
    for (std::string line; std::getline(in, line);) {
      auto parsed = Value::fromJson(line);
      if (parsed) out.push_back(*parsed.value);
    }
    return out;
  }

  testing_support::TempHome home_{"com.tesvane.app.notification-service"};
  std::string exe_;
};

TEST_F(NotificationServiceProcessTest, APayloadFilePassesThroughTheExtensionCallsAndIsDeliveredOnce) {
  ProcessRun r = run(
      R"({"aps":{"alert":{"title":"Hi","body":"New walls"},"badge":4},"custom":{"i":"p1","ext":{"title":"Fresh"}}})",
      "--expire");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("# push: extension-received p1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# push: extension-expire p1"), std::string::npos) << r.out;
  auto shown = delivered();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].get("identifier").string(), "p1");
  // The title comes from custom.ext ("Fresh") instead of the aps title "Hi", while body and badge
  // come from aps.
  EXPECT_EQ(shown[0].get("title").string(), "Fresh");
  EXPECT_EQ(shown[0].get("body").string(), "New walls");
  EXPECT_EQ(shown[0].get("badge").integerValue(), 4);
}

TEST_F(NotificationServiceProcessTest, AMalformedPayloadIsStillDeliveredAndAMissingFileIsRefused) {
  // An array where a title string is expected leaves the aps title "Keep" in place, and the run
  // still exits 0.
  ProcessRun bad = run(R"({"aps":{"alert":{"title":"Keep"}},"custom":{"i":"p2","ext":{"title":["x"]}}})");
  EXPECT_EQ(bad.status, 0) << bad.out;
  ProcessRun junk = run("\x01not json");
  EXPECT_EQ(junk.status, 0) << junk.out;
  auto shown = delivered();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].get("title").string(), "Keep");
  // A payload that isn't JSON is still delivered, with an empty title.
  EXPECT_EQ(shown[1].get("title").string(), "");

  ProcessRun missing = runFile(home_.path() + "/absent.json", "");
  // A missing payload file gives exit status 2 and adds no delivery.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(delivered().size(), 2u);
}

}  // namespace
