/*
 * Decides which catalogue records are available, builds their image links, and fetches and saves
 * watch images. removeUnAvailebleObjects first drops records limited to other countries. It then
 * hides records whose release is not yet past a clock taken from network time, letting the
 * earliest few non-secret ones through by the early-access count. The clock comes from
 * networkTime_ when it has a measurement, else from the last network time stored in user defaults.
 * The watch-image path asks for photo permission, downloads the watch variant of the record's link
 * and saves it, continuing through weak references.
 */
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_set>

#include "catalogue/Associating.h"
#include "catalogue/DataParseSingleton.h"
#include "catalogue/FirRemoteConfigConstants.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkTime.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

namespace {

constexpr const char* kTimeNetwork = "kTimeNetwork";
// A record without its image link is read whole from the server, waiting at most this long.
constexpr double kRecordFetchTimeout = 5;
// The image downloader's time-out.
constexpr double kImageDownloadTimeout = 30;

}  // namespace

std::optional<std::string> DataParseSingleton::imageUrlFromModel(const WallpaperRecordPtr& record) {
  if (!record) return std::nullopt;
  if (record->isLive()) {
    const std::string* link = record->imageLink();
    if (!link) return std::nullopt;
    return *link;
  }
  // A failed fetch is only logged. The link is then built from whatever the record holds, from an
  // empty string when it has none.
  if (!record->has(WallpaperRecord::Field::ipadRetina_RU)) {
    if (auto error = record->fetch(kRecordFetchTimeout)) {
      foundation::print("wallpaper " + record->objectId() + " not fetched: " + error->localizedDescription);
    }
  }
  const std::string* link = record->imageLink();
  // An order above zero selects the tall-screen variant of the prefixed link.
  const bool tallScreenVariant = record->integerForField(WallpaperRecord::Field::order) > 0;
  return addPrefixToLink(link ? *link : std::string(), tallScreenVariant);
}

std::string DataParseSingleton::addPrefixToLink(const std::string& link, bool isiPhoneXEnabled) const {
  return DeviceImageUrl::addPrefixToLink(link, isiPhoneXEnabled, deviceMeasures());
}

bool DataParseSingleton::containsKey(const std::string& key, const WallpaperRecordPtr& record) const {
  return record && record->containsKey(key);
}

foundation::Date DataParseSingleton::availabilityInstant() {
  auto& defaults = foundation::UserDefaults::standard();
  // Each valid measurement is stored, so later calls without one fall back to it.
  if (networkTime_ && networkTime_->hasValidMeasurement()) {
    const foundation::Date networkNow =
        foundation::Date::now().dateByAddingTimeInterval(-networkTime_->offset());
    defaults.setObject(networkNow, kTimeNetwork);
    defaults.synchronize();
    return networkNow;
  }
  // Without a measurement the clock stays at the last network time seen, so a device clock set forward
  // reveals nothing early.
  if (auto stored = defaults.dateForKey(kTimeNetwork)) return *stored;
  return foundation::Date::now();
}

WallpaperRecords& DataParseSingleton::removeUnAvailebleObjects(WallpaperRecords& records) {
  // The country code is compared in lower case. Records with no country list always stay.
  const std::optional<std::string> country = foundation::Locale::current().countryCode();
  const std::optional<std::string> countryCode =
      country ? std::optional<std::string>(lowercaseString(*country)) : std::nullopt;
  records.erase(
      std::remove_if(records.begin(), records.end(),
                     [&](const WallpaperRecordPtr& record) {
                       if (!record->has(WallpaperRecord::Field::selectedCountries)) return false;
                       // Without a locale country, every country-limited record is removed.
                       if (!countryCode) return true;
                       const auto list = record->stringsForField(WallpaperRecord::Field::selectedCountries);
                       return !list || std::find(list->begin(), list->end(), *countryCode) == list->end();
                     }),
      records.end());

  const foundation::Date networkNow = availabilityInstant();
  // The local time-zone offset is added to the network instant, and release times are compared
  // with this shifted instant. Example: a release 0.5 seconds before it still counts as upcoming,
  // and one 1 second before it does not.
  const foundation::Date instant = networkNow.dateByAddingTimeInterval(
      foundation::TimeZone::local().secondsFromGMT(foundation::Date::now()));

  // Hours, minutes and seconds from the release to the instant, with the hours carrying the whole span, are
  // all zero or negative exactly when the release is less than one whole second before the instant.
  WallpaperRecords upcoming;
  for (const auto& record : records) {
    const foundation::Date* from = record->availableFrom();
    if (!from || instant.timeIntervalSinceDate(*from) < 1.0) upcoming.push_back(record);
  }
  // When nothing is upcoming, the list comes back after the country filter alone.
  if (upcoming.empty()) return records;

  // After this, `upcoming` holds only the records that stay hidden; the early-access ones have
  // been taken off its front.
  removeNextThreeWallpapers(upcoming);
  // Matched by pointer, since the upcoming records are the same objects as those in `records`.
  const std::unordered_set<const WallpaperRecord*> hidden = [&] {
    std::unordered_set<const WallpaperRecord*> set;
    for (const auto& record : upcoming) set.insert(record.get());
    return set;
  }();
  records.erase(
      std::remove_if(records.begin(), records.end(),
                     [&](const WallpaperRecordPtr& record) { return hidden.count(record.get()) != 0; }),
      records.end());
  return records;
}

WallpaperRecords& DataParseSingleton::removeNextThreeWallpapers(WallpaperRecords& upcoming) {
  // Stable order: non-secret records first, then by release time ascending, with records lacking
  // one last. Secrets keep their relative order.
  std::stable_sort(upcoming.begin(), upcoming.end(),
                   [](const WallpaperRecordPtr& a, const WallpaperRecordPtr& b) {
                     const bool secretA = a->isSecretWallpaper();
                     const bool secretB = b->isSecretWallpaper();
                     if (secretA != secretB) return !secretA;
                     if (secretA) return false;
                     const foundation::Date* fromA = a->availableFrom();
                     const foundation::Date* fromB = b->availableFrom();
                     if (!fromA || !fromB)
                       return fromA != nullptr;  // a record without a release time comes last
                     return *fromA < *fromB;
                   });
  // Example: an early-access count of 3 with five upcoming records lets the three earliest
  // non-secret releases show.
  const std::int64_t early =
      getRemoteConfigValueWithKey(FirRemoteConfigConstants::early_access_items_key(),
                                  FirRemoteConfigConstants::early_access_items_default(), false);
  // Compared unsigned: a negative count lets every upcoming wallpaper through.
  const std::size_t removed = static_cast<std::size_t>(std::min<std::uint64_t>(
      static_cast<std::uint64_t>(early), static_cast<std::uint64_t>(upcoming.size())));
  upcoming.erase(upcoming.begin(), upcoming.begin() + static_cast<std::ptrdiff_t>(removed));
  return upcoming;
}

void DataParseSingleton::loadAndSaveWatchImage(const std::string& objectId) {
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  foundation::DispatchQueue::main().async([weak, objectId] {
    auto self = weak.lock();
    if (!self) return;
    if (photos::PhotoLibrary::authorizationStatus() == photos::AuthorizationStatus::authorized) {
      self->getWatchImageBeforeSave(objectId);
      return;
    }
    // A refusal ends the path without a message and nothing is retried.
    photos::PhotoLibrary::requestAuthorization([weak, objectId](photos::AuthorizationStatus status) {
      if (status != photos::AuthorizationStatus::authorized) return;
      // The catalogue is read on the main queue only.
      foundation::DispatchQueue::main().async([weak, objectId] {
        if (auto self = weak.lock()) self->getWatchImageBeforeSave(objectId);
      });
    });
  });
}

void DataParseSingleton::getWatchImageBeforeSave(const std::string& objectId) {
  const WallpaperRecordPtr record = getPfobjectWithId(objectId);
  if (!record) return;
  const std::string* link = record->imageLink();
  if (!link) return;
  const std::string url = DeviceImageUrl::watchImageUrl(*link);
  std::weak_ptr<DataParseSingleton> weak = weak_from_this();
  // A null image comes from a failed request, an error status, an empty body or data that does not
  // decode. It is logged and nothing is saved.
  downloadImage(url, [weak, url](std::shared_ptr<uikit::Image> image) {
    if (!image) {
      foundation::print("watch image " + url + " not saved: the download failed");
      return;
    }
    if (auto self = weak.lock()) self->saveImage(image);
  });
}

void DataParseSingleton::downloadImage(const std::string& url,
                                       std::function<void(std::shared_ptr<uikit::Image>)> completion) {
  net::Request request;
  request.url = url;
  request.timeout = kImageDownloadTimeout;
  // The completion runs on the main queue. The error argument is not read, because a missing or
  // failed response already yields no image.
  net::HttpClient::shared().send(
      std::move(request), foundation::DispatchQueue::main(),
      [completion = std::move(completion)](std::optional<net::Response> response,
                                           std::optional<foundation::Error> /*error*/) {
        std::shared_ptr<uikit::Image> image;
        if (response && response->isSuccess() && !response->body.empty()) {
          image = uikit::Image::imageWithData(foundation::Data(response->body.begin(), response->body.end()));
        }
        completion(std::move(image));
      });
}

void DataParseSingleton::reportFromDelegate() {
  if (!networkTime_) return;
  char line[64];
  // The offset is in seconds, so times 1000 it prints milliseconds: 0.0125 prints 12.500.
  std::snprintf(line, sizeof line, "time offset: %5.3f mSec", networkTime_->offset() * 1000);
  foundation::print(line);
}

// Idiom 1 marks a pad. The longer screen side is used, so the measure is the same in either
// orientation.
DeviceMeasures DataParseSingleton::deviceMeasures() const {
  const uikit::Rect bounds = uikit::Screen::mainScreen().bounds();
  const bool pad = uikit::Device::currentDevice().userInterfaceIdiom() == uikit::UserInterfaceIdiom::pad;
  return DeviceMeasures{pad ? 1 : 0, std::max(bounds.size.width, bounds.size.height),
                        uikit::Screen::mainScreen().scale()};
}

}  // namespace tesvane
