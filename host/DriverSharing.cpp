/*
 * Prints each of the sharing service's offers as one line, in the order the service returns them,
 * for the driver's sharing log.
 */
#include "host/DriverSharing.h"

#include "catalogue/SharingSingletone.h"

namespace tesvane::host {

namespace {

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  // Separators go only between parts: {"a", "b"} gives "a | b", and an empty list gives an empty
  // string.
  for (const auto& part : parts) text += (text.empty() ? "" : " | ") + part;
  return text;
}

}  // namespace

bool printSharingLog(const std::string& standIn, const DriverSink& out) {
  if (!standIn.empty() && standIn != "sharing") return false;
  out("== sharing");
  for (const auto& offer : SharingSingletone::sharedManager()->offers()) {
    // The kind leads; every other field is added only when non-empty, in a fixed order, so an
    // absent field leaves no label behind.
    std::string line = offer.kind;
    if (!offer.items.empty()) line += " items: " + joined(offer.items);
    if (!offer.recipients.empty()) line += " to: " + joined(offer.recipients);
    if (!offer.subject.empty()) line += " subject: " + offer.subject;
    if (!offer.body.empty()) line += " body: " + offer.body;
    if (!offer.attachments.empty()) line += " attachments: " + joined(offer.attachments);
    out(line);
  }
  return true;
}

}  // namespace tesvane::host
