/*
 * Two console diagnostics for the app delegate. showTops reads up to kTopsLimit Saves3 records in
 * the background, sums each numeric field by key across all of them and prints each total times
 * kTopsScale in case-insensitive key order. createPingWithHostName starts a periodic ping probe,
 * keeps it in pings_ until it ends, and adds a host that replies past sequence 1 to the
 * catalogue's server list.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "app/AppDelegate.h"
#include "catalogue/DataParseSingleton.h"
#include "platform/foundation/Console.h"
#include "platform/net/PingProbe.h"
#include "platform/parse/Object.h"
#include "platform/parse/Query.h"

namespace tesvane {

namespace {

constexpr int kTopsLimit = 10000;
constexpr std::int64_t kTopsScale = 8;

// Compares bytes after std::tolower, so "abc" sorts before "ABD". The bytes are taken as unsigned
// char, so tolower never receives a negative value.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(),
      [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

}  // namespace

// Every number column of the world top table is a period; its total over the records is printed scaled.
void AppDelegate::showTops() {
  auto query = parse::Query::queryWithClassName("Saves3");
  query.setLimit(kTopsLimit);
  query.findObjectsInBackgroundWithBlock([](std::optional<parse::Objects> objects,
                                            std::optional<foundation::Error> error) {
    if (!objects) {
      foundation::print("tops not read: " + (error ? error->localizedDescription : std::string("no answer")));
      return;
    }
    foundation::print(std::to_string(objects->size()));
    // std::map orders keys by raw bytes, so "Week" comes before "day". The stable sort below
    // reorders them without regard to case and keeps keys that differ only in case in this byte
    // order.
    std::map<std::string, std::int64_t> totals;
    for (const auto& object : *objects) {
      if (!object) continue;
      for (const auto& [key, value] : object->data()) {
        if (value.isNumber()) totals[key] += value.integerValue();
      }
    }
    std::vector<std::pair<std::string, std::int64_t>> columns(totals.begin(), totals.end());
    std::stable_sort(columns.begin(), columns.end(),
                     [](const auto& a, const auto& b) { return lessIgnoringCase(a.first, b.first); });
    for (const auto& [period, total] : columns) {
      // For example, a key whose values sum to 5 over all records prints as 40.
      foundation::print("all top " + period + " = " + std::to_string(total * kTopsScale));
    }
    foundation::print("finish!!!");
  });
}

void AppDelegate::createPingWithHostName(const std::string& hostName) {
  constexpr double kTimeout = 1;
  constexpr double kPeriod = 0.9;
  std::weak_ptr<AppDelegate> weak = weak_from_this();
  auto finish = [weak](net::PingProbe& probe) {
    probe.stop();
    if (auto self = weak.lock()) {
      // Probes are matched by address, so only the probe that finished is removed.
      std::erase_if(self->pings_, [&](const auto& p) { return p.get() == &probe; });
    }
  };
  auto probe = net::PingProbe::make(hostName, kTimeout, kPeriod,
                                    [finish](net::PingProbe& probe, const net::PingProbe::Event& event) {
                                      using Outcome = net::PingProbe::Outcome;
                                      switch (event.outcome) {
                                        case Outcome::reply: {
                                          // Replies numbered 1 or lower are ignored. A later reply
                                          // records the host and ends the probe.
                                          if (event.sequence <= 1) return;
                                          auto catalogue = DataParseSingleton::sharedManager();
                                          catalogue->addServer(probe.host());
                                          std::string list;
                                          for (const auto& host : catalogue->servers())
                                            list += (list.empty() ? "" : ", ") + host;
                                          foundation::print("servers: (" + list + ")");
                                          finish(probe);
                                          return;
                                        }
                                        // An unexpected packet leaves the probe running.
                                        case Outcome::unexpected:
                                          return;
                                        case Outcome::timeout:
                                        case Outcome::sendFailed:
                                        case Outcome::error:
                                          finish(probe);
                                          return;
                                      }
                                    });
  // A probe that fails to start is not kept in pings_.
  if (!probe->start()) {
    foundation::print("failed to start");
    return;
  }
  pings_.push_back(probe);
}

}  // namespace tesvane
