/*
 * Lists the system permission prompts on screen and answers them through one fixed table. In it,
 * each prompt kind pairs its title with the platform call that tells whether it is showing, and
 * with its buttons, each bound to the platform call that answers it. The table's order is the
 * stacking order: the first kind that is showing counts as the prompt on top. So
 * systemPromptsShowing lists from it down, and answerSystemPrompt only looks at that kind's
 * buttons.
 */
#include "host/DriverPrompts.h"

#include <functional>

#include "platform/onesignal/OneSignal.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/tracking/LocationManager.h"
#include "platform/tracking/TrackingManager.h"

namespace tesvane::host {

namespace {

// A button's title as shown, and the call that answers its prompt; that call's result is what
// answerSystemPrompt returns.
struct Button {
  const char* title;
  std::function<bool()> answer;
};

// `showing` is asked anew on every lookup, so the table itself never changes while prompts come
// and go.
struct PromptKind {
  const char* title;
  std::function<bool()> showing;
  std::vector<Button> buttons;
};

const std::vector<PromptKind>& promptKinds() {
  using photos::AuthorizationStatus;
  using tracking::LocationAuthorizationStatus;
  using tracking::TrackingAuthorizationStatus;
  // Each factory captures the status by value, so every button holds its own answer rather than
  // one shared variable.
  auto photosAnswer = [](AuthorizationStatus s) {
    return [s] { return photos::PhotoLibrary::answerPhotosPrompt(s); };
  };
  auto trackingAnswer = [](TrackingAuthorizationStatus s) {
    return [s] { return tracking::TrackingManager::answerTrackingPrompt(s); };
  };
  auto locationAnswer = [](LocationAuthorizationStatus s) {
    return [s] { return tracking::LocationManager::answerLocationPrompt(s); };
  };
  // Built once, on the first call; the order of the entries decides which showing prompt is on
  // top.
  static const std::vector<PromptKind> kinds = {
      {"“Tesvane” Would Like to Access Your Photos",
       photos::PhotoLibrary::isPromptShowing,
       {{"Select Photos...", photosAnswer(AuthorizationStatus::limited)},
        {"Allow Access to All Photos", photosAnswer(AuthorizationStatus::authorized)},
        {"Don't Allow", photosAnswer(AuthorizationStatus::denied)}}},
      {"“Tesvane” Would Like to Send You Notifications",
       onesignal::OneSignal::isPromptShowing,
       {{"Don't Allow", [] { return onesignal::OneSignal::answerPushPrompt(false); }},
        {"Allow", [] { return onesignal::OneSignal::answerPushPrompt(true); }}}},
      {"Allow “Tesvane” to use your location?",
       tracking::LocationManager::isPromptShowing,
       {{"Allow Once", locationAnswer(LocationAuthorizationStatus::AuthorizedWhenInUse)},
        {"Allow While Using App", locationAnswer(LocationAuthorizationStatus::AuthorizedWhenInUse)},
        {"Don't Allow", locationAnswer(LocationAuthorizationStatus::Denied)}}},
      {"Allow “Tesvane” to track your activity across other companies' apps and websites?",
       tracking::TrackingManager::isPromptShowing,
       {{"Ask App Not to Track", trackingAnswer(TrackingAuthorizationStatus::Denied)},
        {"Allow", trackingAnswer(TrackingAuthorizationStatus::Authorized)}}},
  };
  return kinds;
}

}  // namespace

std::string SystemPrompt::describe() const {
  std::string line = "SystemPrompt \"" + title + "\" buttons=[";
  // A separator goes before every title but the first: buttons A and B give "A|B", and no buttons
  // give an empty pair of brackets.
  for (std::size_t i = 0; i < buttons.size(); ++i) line += (i ? "|" : "") + buttons[i];
  return line + "]";
}

std::vector<SystemPrompt> systemPromptsShowing() {
  std::vector<SystemPrompt> showing;
  for (const auto& kind : promptKinds()) {
    if (!kind.showing()) continue;
    SystemPrompt prompt{kind.title, {}};
    for (const auto& button : kind.buttons) prompt.buttons.push_back(button.title);
    showing.push_back(std::move(prompt));
  }
  return showing;
}

bool answerSystemPrompt(const std::string& title) {
  for (const auto& kind : promptKinds()) {
    if (!kind.showing()) continue;
    for (const auto& button : kind.buttons) {
      if (title == button.title) return button.answer();
    }
    // Only the prompt on top can be touched.
    return false;
  }
  return false;
}

}  // namespace tesvane::host
