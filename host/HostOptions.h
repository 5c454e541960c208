#pragma once
#include <string>

namespace tesvane::host {

// What `tesvane` was started with.
struct HostOptions {
  std::string home = "./tesvane-home";
  std::string device = "iPhone X";
  // Empty: commands come from standard input.
  std::string script;
  bool virtualTime = false;
  // Seconds the device clock is set ahead of (or behind) the real time from the start.
  double clockOffset = 0;
  // Empty: the local server's env file when there is one.
  std::string settings;
  // Empty: the profile's locale; the machine's time zone.
  std::string locale;
  std::string timeZone;
  // The checkout the executable runs from (its demo settings, resources and the local server's env file).
  std::string sourceDir;
  // Whose container the executable gets in the home.
  std::string bundleIdentifier = "com.tesvane.app";
  // Launched to open this URL (as when another app or the widget opens a link into the app).
  std::string launchURL;
  // "grid" or "pager": the home screen, over the settings file's "HomeScreen"; empty keeps the setting.
  std::string homeScreen;
  // A file holding a JSON object of standard user defaults set before the launch (a returning user's own
  // settings); empty: none.
  std::string defaults;
};

}  // namespace tesvane::host
