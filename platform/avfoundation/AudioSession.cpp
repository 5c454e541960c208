/*
 * Keeps the process's audio session settings in memory behind one mutex and records every call as
 * a text line for tests. setCategory always succeeds. Overriding the output to the speaker
 * succeeds only while the category is play-and-record; a refused override is logged but leaves the
 * port unchanged. A reset restores the solo-ambient category, no options and no override, and
 * empties the log.
 */
#include "platform/avfoundation/AudioSession.h"

namespace avfoundation {

namespace {
// Spells a category for the log; the fallback covers a value outside the enumeration.
const char* name(AudioSessionCategory category) {
  switch (category) {
    case AudioSessionCategory::ambient:
      return "ambient";
    case AudioSessionCategory::soloAmbient:
      return "soloAmbient";
    case AudioSessionCategory::playback:
      return "playback";
    case AudioSessionCategory::record:
      return "record";
    case AudioSessionCategory::playAndRecord:
      return "playAndRecord";
    case AudioSessionCategory::multiRoute:
      return "multiRoute";
  }
  return "?";
}
}  // namespace

AudioSession& AudioSession::sharedInstance() {
  static AudioSession session;
  return session;
}

std::optional<foundation::Error> AudioSession::setCategory(AudioSessionCategory category,
                                                           AudioSessionCategoryOptions options) {
  std::lock_guard lock(mutex_);
  category_ = category;
  options_ = options;
  // Options are logged as their decimal bit mask, so mixWithOthers | defaultToSpeaker shows as
  // options=9.
  log_.push_back(std::string("setCategory ") + name(category) + " options=" + std::to_string(options));
  return std::nullopt;
}

std::optional<foundation::Error> AudioSession::overrideOutputAudioPort(AudioSessionPortOverride port) {
  std::lock_guard lock(mutex_);
  // Only the play-and-record category has a receiver to override with the speaker.
  if (port == AudioSessionPortOverride::speaker && category_ != AudioSessionCategory::playAndRecord) {
    log_.push_back("overrideOutputAudioPort speaker refused");
    // The stored port is left as it was.
    return foundation::Error{"NSOSStatusErrorDomain", -50,
                             "the output can be overridden only while recording"};
  }
  // Setting none is always accepted, whatever the category.
  port_ = port;
  log_.push_back(std::string("overrideOutputAudioPort ") +
                 (port == AudioSessionPortOverride::speaker ? "speaker" : "none"));
  return std::nullopt;
}

AudioSessionCategory AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

AudioSessionCategoryOptions AudioSession::categoryOptions() const {
  std::lock_guard lock(mutex_);
  return options_;
}

AudioSessionPortOverride AudioSession::portOverride() const {
  std::lock_guard lock(mutex_);
  return port_;
}

std::vector<std::string> AudioSession::log() const {
  std::lock_guard lock(mutex_);
  return log_;
}

void AudioSession::resetForTesting() {
  std::lock_guard lock(mutex_);
  category_ = AudioSessionCategory::soloAmbient;
  options_ = AudioSessionCategoryOption::none;
  port_ = AudioSessionPortOverride::none;
  log_.clear();
}

}  // namespace avfoundation
