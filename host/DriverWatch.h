#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/watchconnectivity/SimulatedWatch.h"

namespace tesvane::host {

// Driver commands of the simulated watch, `text` being what follows "watch":
//   send <json>          the watch sends a message with a reply handler (the reply lands in the log)
//   post <json>          the watch sends a message that expects no reply
//   reply <json>|silence|error <text>   how the watch answers the phone's next request
//   reachable on|off     the watch comes into or goes out of reach
//   log                  what went between the phone and the watch, oldest first
bool watchCommand(const std::string& text, const std::function<void(const std::string&)>& out,
                  std::string& error);

// The simulated watch answers the phone's requests as a newly installed watch app does: an empty list of
// ids for the current list and for the favourites, an empty dictionary for anything else.
void answerAsANewWatchApp(watchconnectivity::SimulatedWatch& watch);

// The request numbers a watch message carries under "request", with their names, for the help text.
std::string watchRequestCodes();
// The requests' names, request 1 first.
const std::vector<std::string>& watchRequestNames();

}  // namespace tesvane::host
