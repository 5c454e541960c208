#pragma once
#include <memory>

#include "platform/net/FakeTransport.h"

namespace testing_support {

// A device with no server and no network: fresh build settings whose connection check asks "check.test"
// (which resolves), no remote or server configuration, and an HTTP transport that answers nothing until a
// test scripts it. Returns that transport.
std::shared_ptr<net::FakeTransport> goOffline();
// Undoes goOffline.
void endOffline();

}  // namespace testing_support
