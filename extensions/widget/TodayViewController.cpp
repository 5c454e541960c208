/*
 * Shows up to three wallpapers in a today widget. `viewDidLoad` marks the widget in the app group,
 * builds three hidden slots, prunes the image cache, shows the stored snapshot and starts the
 * server query. The query answer is filtered by country and passed to `showObjects`, which fills
 * the slots, tags each slot with its record id and stores the snapshot for the next load. A
 * display-mode change resizes and reveals the slots through `updatePositions`, and a touch opens
 * the item link of the touched slot's id.
 */
#include "extensions/widget/TodayViewController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "catalogue/Associating.h"
#include "catalogue/BuildSettings.h"
#include "catalogue/DeviceImageUrl.h"
#include "extensions/widget/DataParseSingleton.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Once.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/imagecache/ImageCache.h"
#include "platform/imagecache/ImageViewBinding.h"
#include "platform/parse/Parse.h"
#include "platform/parse/Query.h"
#include "platform/uikit/GraphicsImageRenderer.h"
#include "platform/uikit/Screen.h"

namespace tesvane {

namespace {

constexpr double kSideMargin = 10;
constexpr double kTop = 8;
constexpr double kAnimationDuration = 0.25;

// The three slots across a widget `width` points wide: two margins, two gaps, portrait 3:4.
// The three portrait slots across `width`; a widget lower than they are (the compact one) gets them shrunk
// to its height, still 3:4, so no picture runs past its bottom.
std::array<uikit::Rect, TodayViewController::kSlotCount> slotFrames(double width, double heightLimit = 0) {
  // The 50 is two 10-point margins plus two 15-point gaps. Example: width 350 gives w = 100 and h
  // = 133.33.
  double w = (width - 50) / 3;
  double h = w / 3 * 4;
  // Example: heightLimit 110 leaves 94 after the two top margins, so h becomes 94 and w becomes
  // 70.5. The middle slot stays centred and the gaps widen.
  if (heightLimit > 0 && h > heightLimit - 2 * kTop) {
    h = std::max(0.0, heightLimit - 2 * kTop);
    w = h / 4 * 3;
  }
  return {uikit::Rect(kSideMargin, kTop, w, h), uikit::Rect(width * 0.5 - w * 0.5, kTop, w, h),
          uikit::Rect(width - kSideMargin - w, kTop, w, h)};
}

// Two decimals, used only for the size log.
std::string points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Each byte is cast to unsigned char before `tolower`, as that function requires for non-ASCII
// bytes.
std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The server address and keys are the app's build settings.
void configureParseOnce() {
  // Skips setup when the server client is already initialized. Without an id or server, the client
  // stays uninitialized and `startQuery` returns at once. The client key may be empty.
  static foundation::OnceFlag once;
  foundation::dispatchOnce(once, [] {
    if (parse::Parse::isInitialized()) return;
    const std::string applicationId = buildSetting("TESVANE_APP_ID");
    const std::string server = buildSetting("TESVANE_SERVER_URL");
    if (applicationId.empty() || server.empty()) {
      foundation::print("widget: no server settings; only the stored wallpapers are shown");
      return;
    }
    parse::Parse::initializeWithConfiguration(applicationId, buildSetting("TESVANE_CLIENT_KEY"), server);
  });
}

// A missing group or an unreadable list yields no ids, so every secret wallpaper then reads as
// locked. Non-string entries are skipped.
std::vector<std::string> unlockedIds() {
  std::vector<std::string> ids;
  auto group = foundation::UserDefaults::suite(TodayViewController::kAppGroup);
  if (!group) return ids;
  // The app appends unlocks from its own process.
  group->synchronize();
  for (const auto& value :
       group->arrayForKey(TodayViewController::kShowedRewardArray).value_or(foundation::Value::Array{})) {
    if (value.isString()) ids.push_back(value.string());
  }
  return ids;
}

}  // namespace

// Without a given context, one is made on the app group.
TodayViewController::TodayViewController(std::shared_ptr<uikit::ExtensionContext> context)
    : context_(context ? std::move(context) : std::make_shared<uikit::ExtensionContext>(kAppGroup)) {}

void TodayViewController::viewDidLoad() {
  // Writes true under `kWidgetKey` in the shared group. A missing group is only printed, and
  // loading carries on.
  if (auto group = foundation::UserDefaults::suite(kAppGroup)) {
    group->setBool(true, kWidgetKey);
    group->synchronize();
  } else {
    foundation::print(std::string("widget: the app group ") + kAppGroup + " is not available");
  }
  context_->setWidgetLargestAvailableDisplayMode(uikit::WidgetDisplayMode::expanded);
  uikit::ViewController::viewDidLoad();

  // The slots start hidden (alpha 0) and are laid out against the screen width less 16.
  // `updatePositions` sizes them again and reveals them.
  const auto frames = slotFrames(uikit::Screen::mainScreen().bounds().size.width - 16);
  const char* names[kSlotCount] = {"img1", "img2", "img3"};
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    // Slots that already exist are kept, so a repeated load adds no duplicate views.
    if (slots_[i]) continue;
    auto slot = std::make_shared<uikit::ImageView>(frames[i]);
    slot->setAccessibilityIdentifier(names[i]);
    slot->setAlpha(0);
    view()->addSubview(slot);
    slots_[i] = slot;
  }

  widget::DataParseSingleton::sharedManager();
  configureParseOnce();

  auto& cache = imagecache::ImageCache::sharedImageCache();
  cache.setMaxDiskSize(kMaxDiskCacheSize);
  cache.deleteOldFilesWithCompletion([] {
    imagecache::ImageCache::sharedImageCache().calculateSizeWithCompletion(
        [](std::uint64_t fileCount, std::uint64_t totalSize) {
          foundation::print("file count = " + std::to_string(fileCount));
          foundation::print("total size = " + std::to_string(totalSize));
        });
  });

  // The last stored snapshot is shown first, so the widget has pictures before the query answers.
  if (auto stored = foundation::UserDefaults::standard().objectForKey(kLastWigetData)) {
    auto records = widget::DataParseSingleton::convertArrayBack(stored);
    if (!records.empty()) showObjects(records);
  }
  startQuery();
}

void TodayViewController::startQuery() {
  if (!parse::Parse::isInitialized()) return;
  // "availableFrom" is a wall-clock time written as GMT.
  const foundation::Date now = foundation::Date::now();
  // The same local shift that `getTimeArrayToAvailable` uses. Example: at UTC+2 and 10:00 UTC, the
  // query compares against a stored 12:00.
  const foundation::Date comparison(now.timeIntervalSince1970() +
                                    foundation::TimeZone::local().secondsFromGMT(now));
  parse::Query query("Wallpaper");
  query.setLimit(kQueryLimit);
  // Records built from this answer hold only these keys, so the snapshot stored by `showObjects`
  // holds only them too.
  query.selectKeys({"order", "availableFrom", "ipadRetina_RU", "selectedCountries", "isSecretWallpaper"});
  query.whereKeyLessThanOrEqualTo("availableFrom", foundation::Value(comparison));
  query.whereKeyExists("availableFrom");
  query.orderByDescending("order");
  // The strong pointer keeps the controller alive until the answer arrives. A failed or empty
  // answer leaves the current slots as they are.
  auto self = this->self<TodayViewController>();
  query.findObjectsInBackgroundWithBlock(
      [self](std::optional<parse::Objects> objects, std::optional<foundation::Error> error) {
        if (error) {
          foundation::print("widget: the query failed: " + error->localizedDescription);
          return;
        }
        if (!objects || objects->empty()) return;
        WallpaperRecords answer;
        answer.reserve(objects->size());
        for (const auto& object : *objects) {
          if (object) answer.push_back(WallpaperRecord::recordWithParseObject(*object));
        }
        auto shown = recordsForCountry(answer, foundation::Locale::current().countryCode());
        if (!shown.empty()) self->showObjects(shown);
      });
}

// Stops after `kSlotCount` passing records and keeps the server's order. A record without
// "selectedCountries" passes everywhere. With the key, the record passes only when the lowercased
// country code is in the list. Example: "DE" becomes "de" and passes ["de","at"]. With no country
// code, only unrestricted records pass.
WallpaperRecords TodayViewController::recordsForCountry(const WallpaperRecords& answer,
                                                        const std::optional<std::string>& countryCode) {
  WallpaperRecords passing;
  const std::optional<std::string> country =
      countryCode && !countryCode->empty() ? std::optional(lowercased(*countryCode)) : std::nullopt;
  for (const auto& record : answer) {
    if (passing.size() == kSlotCount) break;
    if (!record) continue;
    bool passes = !record->has(WallpaperRecord::Field::selectedCountries);
    if (!passes && country) {
      const auto countries = record->stringsForField(WallpaperRecord::Field::selectedCountries);
      // A value that is not a list gives none here, so that record is left out.
      passes = countries && std::find(countries->begin(), countries->end(), *country) != countries->end();
    }
    if (passes) passing.push_back(record);
  }
  return passing;
}

// Null records are skipped, the slots are filled in order, and only the records actually shown go
// into the snapshot.
void TodayViewController::showObjects(const WallpaperRecords& records) {
  WallpaperRecords shown;
  for (const auto& record : records) {
    if (shown.size() == kSlotCount) break;
    if (record) shown.push_back(record);
  }
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    const auto& slot = slots_[i];
    if (!slot) continue;
    if (i < shown.size()) {
      showImageFromPFObject(shown[i], slot);
      setAssociatedObject(slot, std::make_shared<std::string>(shown[i]->objectId()));
    } else {
      // Fewer records than slots: an emptied slot must not keep showing, or opening, an older wallpaper.
      imagecache::cancelCurrentImageLoad(slot);
      slot->setImage(nullptr);
      setAssociatedObject(slot, nullptr);
    }
  }
  auto& defaults = foundation::UserDefaults::standard();
  // Stored in the standard defaults, not the group; `viewDidLoad` reads it back from there.
  defaults.setObject(widget::DataParseSingleton::convertArray(shown), kLastWigetData);
  defaults.synchronize();
}

void TodayViewController::showImageFromPFObject(const WallpaperRecordPtr& record,
                                                const std::shared_ptr<uikit::ImageView>& view) {
  if (!record || !view) return;
  view->setClipsToBounds(true);
  view->setContentMode(uikit::ContentMode::scaleAspectFill);
  // The pending load is cancelled before the placeholder is set, so a late download cannot cover a
  // locked wallpaper. The unlock list is re-read for every slot.
  if (isLocked(*record, unlockedIds())) {
    imagecache::cancelCurrentImageLoad(view);
    auto secret = uikit::Image::imageNamed(kSecretImageName);
    if (!secret) foundation::print(std::string("widget: the image ") + kSecretImageName + " is missing");
    view->setImage(secret);
    return;
  }
  // A missing or empty "ipadRetina_RU" link clears the slot instead of leaving an older picture.
  const std::string link = watchImageLink(*record);
  if (link.empty()) {
    imagecache::cancelCurrentImageLoad(view);
    view->setImage(nullptr);
    return;
  }
  imagecache::setImageWithURL(view, link, nullptr,
                              [](std::shared_ptr<uikit::Image>, std::optional<foundation::Error> error,
                                 imagecache::ImageCacheType, const std::string& url) {
                                if (error) foundation::print("widget: no image from " + url);
                              });
}

void TodayViewController::widgetPerformUpdateWithCompletionHandler(
    std::function<void(uikit::WidgetUpdateResult)> completion) {
  // Always reports new data, without any work of its own.
  if (completion) completion(uikit::WidgetUpdateResult::newData);
}

void TodayViewController::widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode mode,
                                                           uikit::Size maxSize) {
  const uikit::Size current = view()->frame().size;
  foundation::print("widget size = " + points(current.width) + " x " + points(current.height));
  uikit::View::animateWithDuration(kAnimationDuration, [this, mode, maxSize] {
    switch (mode) {
      case uikit::WidgetDisplayMode::compact:
        // Compact mode takes the whole size it is offered, and `updatePositions` then shrinks the
        // slots to fit its height.
        setPreferredContentSize(maxSize);
        break;
      case uikit::WidgetDisplayMode::expanded:
        // The slots' full height at the width they are laid out for next, not the load-time size or a compact
        // height they may have been given.
        setPreferredContentSize(
            {maxSize.width, (img1() ? slotFrames(maxSize.width)[0].size.height : 0) + 16});
        break;
    }
    view()->layoutIfNeeded();
    updatePositions(mode == uikit::WidgetDisplayMode::compact ? maxSize.height : 0);
  });
}

void TodayViewController::updatePositions(double heightLimit) {
  // Laid out against the preferred width just set. This is also where the slots first become
  // visible.
  const auto frames = slotFrames(preferredContentSize().width, heightLimit);
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    if (!slots_[i]) continue;
    slots_[i]->setFrame(frames[i]);
    slots_[i]->setAlpha(1);
  }
}

void TodayViewController::touchesBegan(const uikit::Touches& touches, const uikit::Event& event) {
  // Only the first touch is used. A touch outside every slot, or on an emptied slot, leaves the id
  // empty, so the link is the prefix alone.
  const auto& all = event.allTouches.empty() ? touches : event.allTouches;
  if (all.empty() || !all.front()) return;
  const uikit::Point location = all.front()->locationInView(view());
  std::string objectId;
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    if (!slots_[i] || !slots_[i]->frame().contains(location)) continue;
    // Printed for the second and third slots only.
    if (i > 0) foundation::print(i == 1 ? "img2" : "img3");
    objectId = slotObjectId(slots_[i]);
    break;
  }
  context_->openURL(itemLink(objectId));
}

void TodayViewController::didReceiveMemoryWarning() { foundation::print("memory warning"); }

// Only a held string link counts. A text-kept value of another kind gives no link.
std::string TodayViewController::watchImageLink(const WallpaperRecord& record) {
  const std::string* link = record.imageLink();
  if (!link || link->empty()) return {};
  return DeviceImageUrl::watchImageUrl(*link);
}

bool TodayViewController::containsKey(const std::string& key, const WallpaperRecord& record) {
  return record.containsKey(key);
}

// Scales to `width` while keeping the aspect ratio, at a renderer scale of 1. Example: 300×400 at
// width 150 gives 150×200. A null image or a zero width returns the input unchanged.
std::shared_ptr<uikit::Image> TodayViewController::imageWithImage(const std::shared_ptr<uikit::Image>& image,
                                                                  float width) {
  if (!image || image->size().width <= 0 || width <= 0) return image;
  const double factor = width / image->size().width;
  const uikit::Size size{image->size().width * factor, image->size().height * factor};
  return uikit::GraphicsImageRenderer(size, 1).imageWithActions(
      [&](uikit::GraphicsImageRendererContext& context) {
        context.drawImage(image, uikit::Rect(0, 0, size.width, size.height));
      });
}

bool TodayViewController::isLocked(const WallpaperRecord& record,
                                   const std::vector<std::string>& unlockedIds) {
  // Only secret wallpapers can be locked. One is unlocked once its id appears in the list.
  if (!record.isSecretWallpaper()) return false;
  return std::find(unlockedIds.begin(), unlockedIds.end(), record.objectId()) == unlockedIds.end();
}

std::string TodayViewController::itemLink(const std::string& objectId) {
  // Everything outside the unreserved characters is percent-encoded, so an id cannot alter the
  // link's structure.
  return kItemLinkPrefix + foundation::percentEncode(objectId, foundation::UrlAllowed::Unreserved);
}

std::string TodayViewController::slotObjectId(const std::shared_ptr<uikit::ImageView>& slot) {
  if (!slot) return {};
  // Set as a shared string in `showObjects`. An emptied slot holds none and answers an empty id.
  auto id = std::static_pointer_cast<std::string>(associatedObject(slot));
  return id ? *id : std::string();
}

}  // namespace tesvane
