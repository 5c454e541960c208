#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/parse/Parse.h"
#include "support/VirtualClockTest.h"

namespace testing_support {

// The Parse client pointed at a fake server URL, answers from a fake transport (raw HTTP) on the virtual
// clock.
class ParseTest : public VirtualClockTest {
 protected:
  static constexpr const char* kServer = "http://parse.test/parse/app";
  void SetUp() override {
    VirtualClockTest::SetUp();
    parse::Parse::resetForTesting();
    parse::Parse::initializeWithConfiguration("app-id", "client-key", std::string(kServer) + "/");
    fake_ = std::make_shared<net::FakeTransport>();
    net::HttpClient::shared().setTransport(fake_);
  }
  void TearDown() override {
    net::HttpClient::shared().setTransport(nullptr);
    parse::Parse::resetForTesting();
    VirtualClockTest::TearDown();
  }
  // Answers every request to `path` (relative to the server) with this raw HTTP answer.
  void answerRaw(const std::string& path, std::string body, long status = 200, double delay = 0) {
    fake_->answer(std::string(kServer) + "/" + path,
                  net::FakeTransport::Answer::reply(std::move(body), status, delay));
  }
  std::shared_ptr<net::FakeTransport> fake_;
};

}  // namespace testing_support
