// Watch messages come from another device: whatever the bytes, reading one ends, and a message that is read
// names a known request with payload values of the types the handler relies on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/foundation/Value.h"
#include "watch/WatchMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto parsed = foundation::Value::fromJson(text);
  if (!parsed.value || !parsed.value->isDictionary()) return 0;
  const auto& message = parsed.value->dictionary();
  std::string why;
  if (auto read = tesvane::WatchMessage::read(message, &why)) {
    const auto raw = static_cast<std::int64_t>(read->request);
    FUZZ_CHECK(raw >= 1 && raw <= 13, "an unknown request read: " + std::to_string(raw));
    FUZZ_CHECK(message.at("request").isInteger(), "a request that is not an integer read");
    FUZZ_CHECK(!read->id || message.at("id").isString(), "an id that is not a text read");
    FUZZ_CHECK(!read->data || message.at("data").isInteger(), "a row that is not an integer read");
    FUZZ_CHECK(!read->row || message.at("row").isInteger(), "a menu row that is not an integer read");
    FUZZ_CHECK(!read->section || message.at("section").isInteger(), "a section that is not an integer read");
  } else {
    FUZZ_CHECK(!why.empty(), "a refused message without a reason");
  }
  for (const char* key : {"data", "favorites"}) {
    if (auto ids = tesvane::WatchMessage::textList(message, key)) {
      FUZZ_CHECK(ids->size() == message.at(key).array().size(), "a reply list lost or gained ids");
    }
  }
  return 0;
}
