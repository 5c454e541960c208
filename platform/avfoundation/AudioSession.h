#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace avfoundation {

enum class AudioSessionCategory { ambient, soloAmbient, playback, record, playAndRecord, multiRoute };

// Category options, combinable.
using AudioSessionCategoryOptions = unsigned;
namespace AudioSessionCategoryOption {
constexpr AudioSessionCategoryOptions none = 0;
constexpr AudioSessionCategoryOptions mixWithOthers = 1u << 0;
constexpr AudioSessionCategoryOptions duckOthers = 1u << 1;
constexpr AudioSessionCategoryOptions allowBluetooth = 1u << 2;
constexpr AudioSessionCategoryOptions defaultToSpeaker = 1u << 3;
}  // namespace AudioSessionCategoryOption

enum class AudioSessionPortOverride { none, speaker };

// The process's audio session: nothing sounds here, it keeps what the app asked for.
class AudioSession {
 public:
  static AudioSession& sharedInstance();

  // None on success.
  std::optional<foundation::Error> setCategory(AudioSessionCategory category,
                                               AudioSessionCategoryOptions options);
  std::optional<foundation::Error> overrideOutputAudioPort(AudioSessionPortOverride port);
  AudioSessionCategory category() const;
  AudioSessionCategoryOptions categoryOptions() const;
  AudioSessionPortOverride portOverride() const;

  // Test hooks: the calls in order ("setCategory multiRoute options=2", "overrideOutputAudioPort none"), and
  // a fresh session.
  std::vector<std::string> log() const;
  void resetForTesting();

 private:
  AudioSession() = default;
  mutable std::mutex mutex_;
  AudioSessionCategory category_ = AudioSessionCategory::soloAmbient;
  AudioSessionCategoryOptions options_ = AudioSessionCategoryOption::none;
  AudioSessionPortOverride port_ = AudioSessionPortOverride::none;
  std::vector<std::string> log_;
};

}  // namespace avfoundation
