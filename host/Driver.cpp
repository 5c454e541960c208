/*
 * Carries out parsed driver commands against the simulated application's key window and prints
 * what they report through the out and err sinks. execute hands each command kind to one of
 * several places: a gesture, a call on the application, device, run loop or network, a printer of
 * recorded state, or the optional extension. Whatever the result, it then runs the main run loop
 * until idle. Gestures find their view through findView or, for a tap on text, through a link with
 * that text, and they are refused while a system prompt is showing. readLines feeds lines from a
 * descriptor to runScript, which stops at the first failing line, or to runPrompt, which goes on;
 * both stop on quit_ or a quit signal.
 */
#include "host/Driver.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "catalogue/AppGroupKeys.h"
#include "host/DriverCommandParser.h"
#include "host/DriverGestures.h"
#include "host/DriverNotifications.h"
#include "host/DriverPrompts.h"
#include "host/DriverSharing.h"
#include "host/DriverWatch.h"
#include "host/QuitSignals.h"
#include "platform/admob/AdSimulator.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DeviceHome.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/safari/SafariViewController.h"
#include "platform/storekit/StoreProductViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DumpTree.h"
#include "platform/uikit/ExtensionContext.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/TextView.h"
#include "platform/uikit/View.h"
#include "platform/uikit/Window.h"

namespace tesvane::host {

namespace {

using Kind = DriverCommand::Kind;

constexpr const char* kAppGroup = appgroup::kSuite;

// A last line without a newline is still kept, and a trailing newline adds no empty line, so a
// file and a dump compare equal with or without one.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

uikit::DeviceOrientation deviceOrientation(DriverCommand::Orientation o) {
  switch (o) {
    case DriverCommand::Orientation::Portrait:
      return uikit::DeviceOrientation::portrait;
    case DriverCommand::Orientation::PortraitUpsideDown:
      return uikit::DeviceOrientation::portraitUpsideDown;
    case DriverCommand::Orientation::LandscapeLeft:
      return uikit::DeviceOrientation::landscapeLeft;
    case DriverCommand::Orientation::LandscapeRight:
      return uikit::DeviceOrientation::landscapeRight;
  }
  // Reached only for a value outside the enum, which falls back to portrait.
  return uikit::DeviceOrientation::portrait;
}

// The first view with `tag` below `root` (not `root` itself), depth-first in subview order.
std::shared_ptr<uikit::View> descendantWithTag(const std::shared_ptr<uikit::View>& root, std::int64_t tag) {
  for (const auto& child : root->subviews()) {
    if (auto found = child->viewWithTag(static_cast<long>(tag))) return found;
  }
  return nullptr;
}

// On screen and neither it nor a view above it hidden or transparent: what a finger can see.
bool isVisible(const std::shared_ptr<uikit::View>& view) {
  // A view outside any window cannot be seen. After that, every view from this one up to the root
  // must be shown with an alpha of at least 0.01.
  if (!view->window()) return false;
  for (auto v = view; v; v = v->superview()) {
    if (v->isHidden() || v->alpha() < 0.01) return false;
  }
  return true;
}

// The front-most visible text view with a link run of that text, and the box of the link's first character in
// the text: a finger finds a link by what it reads.
std::optional<std::pair<std::shared_ptr<uikit::TextView>, uikit::Rect>> linkNamed(
    const std::shared_ptr<uikit::View>& view, const std::string& text) {
  // A hidden or almost transparent view hides its whole subtree. Subviews are searched last to
  // first, so the one drawn on top is found before those below it, and a view's children come
  // before the view itself.
  if (view->isHidden() || view->alpha() < 0.01) return std::nullopt;
  const auto& subviews = view->subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto found = linkNamed(*it, text)) return found;
  }
  auto textView = std::dynamic_pointer_cast<uikit::TextView>(view);
  // Only a TextView can hold a link; any other view, or a text view without that link, yields
  // nothing and the search goes on.
  auto box = textView ? textView->rectOfLink(text) : std::nullopt;
  if (!box) return std::nullopt;
  return std::make_pair(textView, *box);
}

}  // namespace

Driver::Driver(Sink out, Sink err, std::shared_ptr<DriverExtension> extension)
    : out_(std::move(out)), err_(std::move(err)), extension_(std::move(extension)) {}

std::shared_ptr<uikit::View> Driver::findView(const DriverCommand::Target& target, std::string& error) {
  using TK = DriverCommand::Target::Kind;
  // Every lookup starts at the key window, so before one exists each target fails with the same
  // error.
  auto window = uikit::Application::sharedApplication().keyWindow();
  if (!window) {
    error = "there is no key window yet";
    return nullptr;
  }
  std::shared_ptr<uikit::View> view;
  switch (target.kind) {
    case TK::None:
      return window;
    case TK::AccessibilityId:
      view = window->viewWithAccessibilityIdentifier(target.accessibilityId);
      break;
    case TK::TagPath:
      view = window;
      // Each tag searches below the previous match. Tags {4, 2} find a tag-2 view under the first
      // tag-4 view below the window. A step with no match leaves view null and ends the loop.
      for (auto tag : target.tags) {
        view = descendantWithTag(view, tag);
        if (!view) break;
      }
      break;
    case TK::Point:
      // The point is in window coordinates; hitTest picks whatever view the window reports there.
      view = window->hitTest({target.x, target.y});
      break;
  }
  if (!view) error = "no view " + target.description() + " on screen";
  return view;
}

// Runs only what is due now and does not move time forward, so a command's immediate effects are
// visible to the next one.
void Driver::settle() { foundation::RunLoop::main().runUntilIdle(); }

bool Driver::executeLine(const std::string& line) {
  auto parsed = DriverCommandParser::parse(line);
  // A line the parser finds empty succeeds without running anything.
  if (parsed.isEmpty()) return true;
  if (!parsed.command) {
    err_("error: " + parsed.error);
    return false;
  }
  std::string error;
  if (!execute(*parsed.command, error)) {
    err_("error: " + error);
    return false;
  }
  return true;
}

namespace {

// `ads fill|no-fill|empty [<network> <format>]`: the simulated networks' answer to the next request of that
// network and format, or without them to every later request.
bool scriptAdNetworks(const std::string& text, std::string& error,
                      const std::function<void(const std::string&)>& out) {
  std::istringstream words(text);
  std::string answer, network, format, extra;
  // Reads at most four words, and absent words stay empty. Any fourth word makes the command
  // invalid below.
  words >> answer >> network >> format >> extra;
  admob::AdOutcome outcome;
  if (answer == "fill") {
    outcome = admob::AdOutcome::fill();
  } else if (answer == "no-fill") {
    // no-fill is scripted as the simulator's error outcome.
    outcome = admob::AdOutcome::error();
  } else if (answer == "empty") {
    outcome = admob::AdOutcome::empty();
  } else {
    error = "ads: say fill, no-fill or empty (then, for one request only, a network and a format)";
    return false;
  }
  const bool known = (network == "admob" || network == "applovin" || network == "unity") &&
                     (format == "interstitial" || format == "rewarded" || format == "banner");
  // The network and format must come together. One without the other, an unknown name, or a fourth
  // word is refused. Examples: "ads fill admob banner" scripts one request, "ads empty" changes
  // the default, and "ads fill admob" fails.
  if (!extra.empty() || network.empty() != format.empty() || (!network.empty() && !known)) {
    error = "ads: the network is admob, applovin or unity and the format interstitial, rewarded or banner";
    return false;
  }
  if (network.empty()) {
    admob::AdSimulator::shared().setDefault(outcome);
    out("ads: every request answers " + answer);
  } else {
    admob::AdSimulator::shared().script(network, format, "", outcome);
    out("ads: the next " + network + " " + format + " request answers " + answer);
  }
  return true;
}

}  // namespace

bool Driver::execute(const DriverCommand& command, std::string& error) {
  // ok stays true for kinds that cannot fail here, such as background, rotate or wait.
  bool ok = true;
  auto& app = uikit::Application::sharedApplication();
  switch (command.kind) {
    case Kind::Tap:
    case Kind::DoubleTap:
    case Kind::LongPress:
    case Kind::ForcePress:
    case Kind::Swipe:
    case Kind::Drag:
    case Kind::Type:
    case Kind::Answer:
      ok = gesture(command, error);
      break;
    case Kind::OpenUrl:
      // An unhandled URL is reported on out but still counts as success.
      if (!app.openUrl(command.text)) out_("the app did not handle " + command.text);
      break;
    case Kind::QuickAction:
      ok = quickAction(command.text, error);
      break;
    case Kind::Background:
      app.background();
      break;
    case Kind::Foreground:
      app.foreground();
      break;
    case Kind::Rotate:
      uikit::Device::currentDevice().rotate(deviceOrientation(command.orientation));
      break;
    case Kind::Wait:
      foundation::RunLoop::main().runFor(command.number);
      break;
    case Kind::Network:
      // Off: every request fails as without a connection.
      net::HttpClient::shared().setTransport(command.on ? nullptr : std::make_shared<net::FakeTransport>());
      // Reachability follows the same switch, so the app's connection checks agree with what its
      // requests meet.
      net::Reachability::setReachable(command.on);
      out_(std::string("network ") + (command.on ? "on" : "off"));
      break;
    case Kind::Clock:
      // The user sets the device clock: only the wall clock moves, timers keep their pace.
      foundation::RunLoop::moveWallClock(command.number);
      break;
    case Kind::Screen:
      ok = printScreen(command, error);
      break;
    case Kind::ExpectScreen:
      ok = expectScreen(command, error);
      break;
    case Kind::Defaults:
      ok = printDefaults(error);
      break;
    case Kind::Photos:
      ok = printPhotos(error);
      break;
    case Kind::Events:
      ok = printEvents(error);
      break;
    case Kind::Log:
      ok = printLog(command.text, error);
      break;
    case Kind::DisplayMode:
    case Kind::WidgetUpdate:
    case Kind::MemoryWarning:
      // These run only when the extension knows them; otherwise the message names the executable
      // that has them.
      ok = extensionCommand(command, "there is no widget here (the widget runs in tesvane-widget)", error);
      break;
    case Kind::WidgetLinks:
      openWidgetLinks();
      break;
    case Kind::Ads:
      ok = scriptAdNetworks(command.text, error, out_);
      break;
    case Kind::Push:
      // A relative push file is looked up from the base directory, as expect-screen files are.
      ok = deliverPushFromFile(std::filesystem::path(command.text).is_relative()
                                   ? (std::filesystem::path(baseDirectory_) / command.text).string()
                                   : command.text,
                               out_, error);
      break;
    case Kind::PushPrompt:
      ok = answerPushPrompt(command.text, out_, error);
      break;
    case Kind::Notifications:
      printNotifications(out_);
      break;
    case Kind::Help:
      out_(DriverCommandParser::usage());
      break;
    case Kind::Quit:
      // Only a flag: readLines checks it before each line and each wait, and stops there.
      quit_ = true;
      break;
    case Kind::Tutorial:
    case Kind::NativeAd:
      ok = extensionCommand(command, "the app's screens run in tesvane", error);
      break;
    case Kind::Watch:
      ok = watchCommand(command.text, out_, error);
      break;
  }
  // Every command, failed or not, ends with the run loop run until idle, so the next command sees
  // its effects.
  settle();
  return ok;
}

bool Driver::quickAction(const std::string& type, std::string& error) {
  auto& app = uikit::Application::sharedApplication();
  // The handler's answer lands in a shared optional, which outlives this call if the app answers
  // late.
  auto answer = std::make_shared<std::optional<bool>>();
  if (!app.quickAction(type, [answer](bool handled) { *answer = handled; })) {
    std::string offered;
    // A refused type lists the shortcut types the app does offer, comma-separated.
    for (const auto& item : app.shortcutItems()) offered += (offered.empty() ? "" : ", ") + item.type;
    error = "the app offers no quick action \"" + type + "\" (" +
            (offered.empty() ? std::string("it offers none") : "it offers: " + offered) + ")";
    return false;
  }
  settle();
  // Only an explicit false is reported. No answer yet counts as handled and prints nothing.
  if (answer->has_value() && !**answer) out_("the app did not handle the quick action " + type);
  return true;
}

bool Driver::gesture(const DriverCommand& command, std::string& error) {
  // Answer targets a system prompt, not a view, so no lookup happens.
  if (command.kind == Kind::Answer) return DriverGestures::answer(command.text, error);
  std::shared_ptr<uikit::View> view;
  // A link in a text is tapped by its words, where no view has them as its id.
  std::optional<std::pair<std::shared_ptr<uikit::TextView>, uikit::Rect>> link;
  // A tap by id tries a link only when no view has that id. The text view holding the link then
  // becomes the view tapped.
  if (command.kind == Kind::Tap && command.target.kind == DriverCommand::Target::Kind::AccessibilityId) {
    std::string none;
    auto window = uikit::Application::sharedApplication().keyWindow();
    if (window && !findView(command.target, none)) link = linkNamed(window, command.target.accessibilityId);
    if (link) view = link->first;
  }
  // Type with no target is the only case that may go on without a view. A tap with no target gets
  // the whole window from findView.
  if (!view && (command.target.kind != DriverCommand::Target::Kind::None || command.kind != Kind::Type)) {
    view = findView(command.target, error);
    if (!view) return false;
  }
  // A view that exists but cannot be seen is refused, as a finger could not reach it.
  if (view && !isVisible(view)) {
    error = "the view " + command.target.description() + " is not visible";
    return false;
  }
  // A system alert takes every touch until it is answered.
  if (const auto prompts = systemPromptsShowing(); !prompts.empty()) {
    foundation::print("touch: a system prompt is on top and takes every touch until answered: " +
                      prompts.front().describe());
    error = "the system prompt on top must be answered first (answer <button>)";
    return false;
  }
  DriverGestures::At at;
  if (link) {
    // The text scrolled to show the link first, as a person would, then the finger on its first letter.
    const auto& [textView, box] = *link;
    textView->scrollRectToVisible(box, false);
    // The centre of the first character's box, converted to window coordinates because the target
    // view is null.
    at = textView->convertPointToView({box.midX(), box.midY()}, nullptr);
  }
  // A finger put on a point touches there, whatever view is hit and wherever its centre is.
  if (command.target.kind == DriverCommand::Target::Kind::Point)
    at = uikit::Point{command.target.x, command.target.y};
  switch (command.kind) {
    case Kind::Tap:
      return DriverGestures::tap(view, 1, error, at);
    case Kind::DoubleTap:
      return DriverGestures::tap(view, 2, error, at);
    case Kind::LongPress:
      return DriverGestures::longPress(view, error, at);
    case Kind::ForcePress:
      return DriverGestures::forcePress(view, error, at);
    case Kind::Swipe:
      return DriverGestures::swipe(view, command.direction, error, at);
    case Kind::Drag:
      // Drag passes no touch point, only its number.
      return DriverGestures::drag(view, command.number, error);
    case Kind::Type:
      return DriverGestures::type(view, command.text, error);
    // Other kinds never reach here, since execute sends only the gesture kinds and Answer has
    // already returned.
    default:
      return true;
  }
}

bool Driver::printScreen(const DriverCommand& command, std::string& error) {
  auto view = findView(command.target, error);
  if (!view) return false;
  // System prompts are what is on top: they show first, so that a person knows to answer them.
  if (command.target.kind == DriverCommand::Target::Kind::None) {
    // Prompts are listed only for a whole-window dump, not when a single view is asked for.
    for (const auto& prompt : systemPromptsShowing()) out_(prompt.describe());
  }
  std::string dump = uikit::dumpTree(view);
  if (!dump.empty() && dump.back() == '\n') dump.pop_back();
  out_(dump);
  return true;
}

bool Driver::expectScreen(const DriverCommand& command, std::string& error) {
  std::filesystem::path path = command.text;
  if (path.is_relative()) path = std::filesystem::path(baseDirectory_) / path;
  auto window = uikit::Application::sharedApplication().keyWindow();
  if (!window) {
    error = "there is no key window yet";
    return false;
  }
  std::string actual = uikit::dumpTree(window);
  // With TESVANE_UPDATE_EXPECTED set to 1, the current window dump is written over the expected
  // file and the check passes without comparing.
  if (const char* update = std::getenv("TESVANE_UPDATE_EXPECTED"); update && std::string(update) == "1") {
    std::ofstream(path) << actual;
    out_("wrote " + path.string());
    return true;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the expected screen " + path.string();
    return false;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto expectedLines = splitLines(buffer.str());
  auto actualLines = splitLines(actual);
  // Compares line by line up to the longer of the two. The shorter side reads as an end marker, so
  // a screen with one extra last line fails at that line. The whole dump goes to err before the
  // error is returned.
  for (std::size_t i = 0; i < std::max(expectedLines.size(), actualLines.size()); ++i) {
    std::string e = i < expectedLines.size() ? expectedLines[i] : "(end of file)";
    std::string a = i < actualLines.size() ? actualLines[i] : "(end of screen)";
    if (e != a) {
      err_(actual);
      error = "the screen differs from " + path.string() + " at line " + std::to_string(i + 1) +
              ":\n  expected: " + e + "\n  on screen: " + a;
      return false;
    }
  }
  out_("screen matches " + path.filename().string());
  return true;
}

bool Driver::printDefaults(std::string&) {
  // Long values (catalogue snapshots) are cut: the keys and the start of each value are what one looks for.
  constexpr std::size_t kMaxValue = 160;
  // Example: a 500-character value prints its first 160 characters, then "... (500 characters)".
  auto printSuite = [&](const std::string& title, const foundation::Value::Dictionary& values) {
    out_("== " + title + " (" + std::to_string(values.size()) + " keys)");
    for (const auto& [key, value] : values) {
      std::string json = value.toJson();
      if (json.size() > kMaxValue) {
        json = json.substr(0, kMaxValue) + "... (" + std::to_string(json.size()) + " characters)";
      }
      out_(key + " = " + json);
    }
  };
  printSuite("standard", foundation::UserDefaults::standard().dictionaryRepresentation());
  // The app group suite is printed only when suite() returns one.
  if (auto group = foundation::UserDefaults::suite(kAppGroup)) {
    printSuite(kAppGroup, group->dictionaryRepresentation());
  }
  return true;
}

bool Driver::printLog(const std::string& standIn, std::string& error) {
  // An empty argument prints every log. known records whether any section matched the name.
  const bool all = standIn.empty();
  bool known = all;
  if (all || standIn == "ads") {
    known = true;
    out_("== ads");
    for (const auto& request : admob::AdSimulator::shared().requests()) out_(request.toJson());
  }
  if (all || standIn == "storekit") {
    known = true;
    out_("== storekit");
    for (const auto& line : storekit::StoreProductViewController::log()) out_(line);
  }
  if (all || standIn == "safari") {
    known = true;
    out_("== safari");
    for (const auto& url : safari::SafariViewController::shownURLs()) out_(url);
  }
  // The notification and sharing helpers print their own sections for the same argument and report
  // whether they knew it. Each call comes before `|| known`, so it still runs after a section
  // above has matched.
  known = printNotificationLogs(standIn, out_) || known;
  known = printSharingLog(standIn, out_) || known;
  if (!known) {
    error = "no call log for \"" + standIn +
            "\" (there are: ads, storekit, safari, onesignal, consent, notifications, sharing)";
  }
  return known;
}

bool Driver::printEvents(std::string&) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = foundation::DeviceHome::analyticsPath();
  std::vector<fs::path> files;
  // A missing folder sets ec and yields an empty loop, which is reported as no events.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".jsonl") files.push_back(entry.path());
  }
  // Sorted by path, so the files print in name order.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    out_("events: none recorded yet");
    return true;
  }
  for (const auto& file : files) {
    out_("== " + file.filename().string());
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) out_(line);
  }
  return true;
}

bool Driver::printPhotos(std::string&) {
  namespace fs = std::filesystem;
  auto contents = photos::PhotoLibrary::contents();
  out_(std::string("photos: ") + contents.directory + " (access " +
       photos::authorizationStatusName(photos::PhotoLibrary::authorizationStatus()) + ")");
  auto describe = [](const photos::Asset& asset) {
    std::string line = std::string(asset.isLivePhoto() ? "live photo " : "photo ") + asset.localIdentifier() +
                       " " + std::to_string(asset.pixelWidth()) + "x" + std::to_string(asset.pixelHeight());
    if (asset.isFavorite()) line += " favorite";
    for (const auto& resource : asset.resources()) {
      line += " " + fs::path(resource.path).filename().string();
      // Each resource shows its file name, marked missing when it is not on disk.
      if (!fs::exists(resource.path)) line += " (missing)";
    }
    return line;
  };
  // Assets printed under an album are remembered by identifier, so the loose list holds only
  // assets in no album. An asset in two albums prints under both.
  std::set<std::string> inAlbum;
  for (const auto& album : contents.albums) {
    out_("album \"" + album.collection->localizedTitle() + "\" " + album.collection->localIdentifier() +
         ": " + std::to_string(album.assets.size()) + " asset(s)");
    for (const auto& asset : album.assets) {
      out_("  " + describe(*asset));
      inAlbum.insert(asset->localIdentifier());
    }
  }
  std::vector<std::string> loose;
  for (const auto& asset : contents.assets) {
    if (!inAlbum.count(asset->localIdentifier())) loose.push_back("  " + describe(*asset));
  }
  out_("not in an album: " + std::to_string(loose.size()) + " asset(s)");
  for (const auto& line : loose) out_(line);
  return true;
}

bool Driver::extensionCommand(const DriverCommand& command, const char* elsewhere, std::string& error) {
  // An extension answering nullopt does not know the command, which falls through to the elsewhere
  // error. For a known command, its own result is returned.
  if (auto done = extension_ ? extension_->execute(command, out_, error) : std::nullopt) return *done;
  error = elsewhere;
  return false;
}

void Driver::openWidgetLinks() {
  auto links = uikit::ExtensionContext::takeOutbox(kAppGroup);
  if (links.empty()) out_("the widget opened no links");
  // Links open in order, and the run loop settles after each, so one link's effects land before
  // the next opens.
  for (const auto& url : links) {
    out_("opening " + url);
    if (!uikit::Application::sharedApplication().openUrl(url)) out_("the app did not handle " + url);
    settle();
  }
}

bool Driver::readLines(int fd, const std::function<bool(const std::string&)>& handle) {
  auto& loop = foundation::RunLoop::main();
  // Checked before each wait and each line, so quit or a signal stops between lines and never
  // inside one.
  auto stopped = [this] { return quit_ || QuitSignals::requested(); };
  std::string buffer;
  while (!stopped()) {
    // Keep the app running while waiting for input; on the virtual clock time only moves with `wait`. A
    // quit signal wakes the wait for input, whatever the input does meanwhile.
    pollfd p[2] = {{fd, POLLIN, 0}, {QuitSignals::wakeFd(), POLLIN, 0}};
    // On a virtual clock, poll blocks until input or a signal, since nothing moves without wait.
    // On a real clock, the loop runs 20 ms, then polls without blocking, so timers keep firing.
    int timeout = loop.isVirtual() ? -1 : 0;
    if (!loop.isVirtual()) loop.runFor(0.02);
    // The wake descriptor is watched only when it is valid.
    int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, timeout);
    if (ready < 0) {
      // An interrupted poll retries; any other poll failure ends reading as at the end of input.
      if (errno == EINTR) continue;
      return true;
    }
    // Only readiness on the input is read. A wake from the signal descriptor loops back to the
    // stopped check.
    if (ready == 0 || !(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char chunk[4096];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // A terminal whose other side closed answers EIO: an end like any other.
    bool end = n <= 0;
    if (!end) buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t newline;
    while (!stopped() && (newline = buffer.find('\n')) != std::string::npos) {
      std::string line = buffer.substr(0, newline);
      // Lines split on '\n' only, so a '\r' before it stays in the line.
      buffer.erase(0, newline + 1);
      if (!handle(line)) return false;
    }
    // At the end, a last line without a newline is still handled unless stopped. The result is
    // true when nothing was left or that line succeeded.
    if (end) return stopped() || buffer.empty() || handle(buffer);
  }
  // Reached only when stopped between reads.
  return false;
}

int Driver::runScript(int fd, const std::string& name) {
  int number = 0;
  int status = 0;
  // number counts every line read, empty ones too, so errors name the script's real line. A parse
  // error reports the parser's message, and the first failure sets status 1 and stops reading.
  readLines(fd, [&](const std::string& line) {
    ++number;
    auto parsed = DriverCommandParser::parse(line);
    if (parsed.isEmpty()) return true;
    std::string error = parsed.error;
    if (parsed.command && execute(*parsed.command, error)) return true;
    err_(name + " line " + std::to_string(number) + ": " + error);
    status = 1;
    return false;
  });
  return status;
}

int Driver::runPrompt(int fd, bool interactive) {
  auto showPrompt = [&] {
    if (!interactive) return;
    std::fputs("tesvane> ", stdout);
    std::fflush(stdout);
  };
  showPrompt();
  // executeLine prints its own errors and the result is ignored, so the prompt goes on after a
  // failure.
  bool ended = readLines(fd, [&](const std::string& line) {
    executeLine(line);
    if (!quit_) showPrompt();
    return true;
  });
  // At the end of input in a terminal, a newline closes the line of the last prompt. After quit,
  // no prompt was shown, so none is needed.
  if (interactive && ended && !quit_) std::fputs("\n", stdout);
  return 0;
}

}  // namespace tesvane::host
