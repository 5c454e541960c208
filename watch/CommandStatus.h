#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/watchconnectivity/SessionTypes.h"

namespace tesvane {

// The kind of transfer a session event belongs to.
enum class Command {
  updateAppContext,
  sendMessage,
  sendMessageData,
  transferUserInfo,
  transferFile,
  transferCurrentComplicationUserInfo
};
// The phase it reached.
enum class Phrase { updated, sent, received, replied, transferring, canceled, finished, failed };

const char* rawValue(Command command);
const char* rawValue(Phrase phrase);

// Payload keys of user-info transfers.
struct PayloadKey {
  static constexpr const char* isCurrentComplicationInfo = "isCurrentComplicationInfo";
};
// Settings of the watch link; none yet.
struct WatchSettings {};

// What one session event was: its transfer kind, its phase and what came with it.
struct CommandStatus {
  Command command;
  Phrase phrase;
  std::optional<foundation::Value::Dictionary> response;
  std::shared_ptr<watchconnectivity::SessionFileTransfer> fileTransfer;
  std::optional<watchconnectivity::SessionFile> file;
  std::shared_ptr<watchconnectivity::SessionUserInfoTransfer> userInfoTranser;
  std::optional<std::string> errorMessage;

  CommandStatus(Command c, Phrase p) : command(c), phrase(p) {}
};

}  // namespace tesvane
