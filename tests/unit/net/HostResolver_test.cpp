/*
 * Tests the host resolver against the system, where loopback names resolve and unknown or empty
 * names do not, and with scripted answers. A scripted answer that comes later than the time-out
 * passed to resolve counts as no answer. TearDown clears the script so it cannot carry over to
 * other tests.
 */
#include "platform/net/HostResolver.h"

#include <gtest/gtest.h>

namespace {

class HostResolverTest : public ::testing::Test {
 protected:
  void TearDown() override { net::HostResolver::clearScript(); }
};

TEST_F(HostResolverTest, ResolvesLoopbackNamesAndRejectsUnknownOnes) {
  EXPECT_TRUE(net::HostResolver::resolve("localhost", 2));
  EXPECT_TRUE(net::HostResolver::resolve("127.0.0.1", 2));
  EXPECT_FALSE(net::HostResolver::resolve("no-such-host.invalid", 2));
  EXPECT_FALSE(net::HostResolver::resolve("", 2));
}

TEST_F(HostResolverTest, ScriptedAnswersKeepToTheTimeOut) {
  net::HostResolver::scriptAnswer("api.example", true, 0.5);
  net::HostResolver::scriptAnswer("localhost", false);
  EXPECT_TRUE(net::HostResolver::resolve("api.example", 2));
  // The scripted delay of 0.5 s is longer than the 0.1 s time-out.
  EXPECT_FALSE(net::HostResolver::resolve("api.example", 0.1))
      << "an answer after the time-out counts as none";
  EXPECT_FALSE(net::HostResolver::resolve("localhost", 2));
  net::HostResolver::clearScript();
  EXPECT_TRUE(net::HostResolver::resolve("localhost", 2));
}

}  // namespace
