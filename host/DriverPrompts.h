#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tesvane::host {

// A system permission prompt (Photos, notifications, tracking, location): it sits above everything the app
// shows until a person answers it with one of its buttons.
struct SystemPrompt {
  std::string title;
  std::vector<std::string> buttons;
  // One line for the screen dump: SystemPrompt "<title>" buttons=[A|B].
  std::string describe() const;
};

// The prompts on screen, the top one first (the system stacks them; the tracking prompt, asked at every
// activation until answered, lies under the others).
std::vector<SystemPrompt> systemPromptsShowing();

// Answers the prompt on top with its button of that title; false when it has none, or when no prompt is on
// screen (the title may then be an app's button).
bool answerSystemPrompt(const std::string& button);

}  // namespace tesvane::host
