#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/AppGroupKeys.h"
#include "catalogue/WallpaperRecord.h"
#include "platform/uikit/ExtensionContext.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ViewController.h"

namespace tesvane {

// The Today widget: three wallpapers side by side as small portrait thumbnails; touching one opens the app
// on it through the item link. It asks the server itself, keeps the records it last showed in its own
// defaults, and reads the unlocked secret wallpapers from the app group it shares with the app.
class TodayViewController : public uikit::ViewController, public uikit::WidgetProviding {
 public:
  static constexpr const char* kAppGroup = appgroup::kSuite;
  static constexpr const char* kWidgetKey = appgroup::kWidgetKey;
  static constexpr const char* kShowedRewardArray = appgroup::kShowedRewardArray;
  static constexpr const char* kLastWigetData = "kLastWigetData";
  static constexpr const char* kItemLinkPrefix = "tesvane://item/";
  static constexpr const char* kSecretImageName = "secret_wallpaper-42.jpg";
  static constexpr std::uint64_t kMaxDiskCacheSize = 10 * 1024 * 1024;
  static constexpr int kQueryLimit = 10;
  static constexpr std::size_t kSlotCount = 3;

  explicit TodayViewController(std::shared_ptr<uikit::ExtensionContext> context = nullptr);
  std::string className() const override { return "TodayViewController"; }

  std::shared_ptr<uikit::ImageView> img1() const { return slots_[0]; }
  std::shared_ptr<uikit::ImageView> img2() const { return slots_[1]; }
  std::shared_ptr<uikit::ImageView> img3() const { return slots_[2]; }
  // An interface file may connect the slots before the view loads.
  void setImg1(std::shared_ptr<uikit::ImageView> v) { slots_[0] = std::move(v); }
  void setImg2(std::shared_ptr<uikit::ImageView> v) { slots_[1] = std::move(v); }
  void setImg3(std::shared_ptr<uikit::ImageView> v) { slots_[2] = std::move(v); }
  const WallpaperRecords& array() const { return array_; }
  void setArray(WallpaperRecords a) { array_ = std::move(a); }
  uikit::ExtensionContext& extensionContext() { return *context_; }

  void viewDidLoad() override;
  void widgetPerformUpdateWithCompletionHandler(
      std::function<void(uikit::WidgetUpdateResult)> completion) override;
  void widgetActiveDisplayModeDidChange(uikit::WidgetDisplayMode mode, uikit::Size maxSize) override;
  // Lays the slots out across the widget; with a height limit (compact) they shrink to fit it.
  void updatePositions(double heightLimit = 0);
  // Up to three records, in slot order; slots beyond the list are cleared.
  void showObjects(const WallpaperRecords& records);
  void showImageFromPFObject(const WallpaperRecordPtr& record, const std::shared_ptr<uikit::ImageView>& view);
  void touchesBegan(const uikit::Touches& touches, const uikit::Event& event) override;
  void didReceiveMemoryWarning() override;

  // "ipadRetina_RU" with every ".jpg" made "-42.jpg"; empty when the record has no text there.
  static std::string watchImageLink(const WallpaperRecord& record);
  static bool containsKey(const std::string& key, const WallpaperRecord& record);
  static std::shared_ptr<uikit::Image> imageWithImage(const std::shared_ptr<uikit::Image>& image,
                                                      float width);

  // The records the widget shows of a server answer: in answer order, those without a country list or
  // whose list holds `countryCode` (lower case), at most three. No country: every limited one is left out.
  static WallpaperRecords recordsForCountry(const WallpaperRecords& answer,
                                            const std::optional<std::string>& countryCode);
  // A secret wallpaper the app has not unlocked.
  static bool isLocked(const WallpaperRecord& record, const std::vector<std::string>& unlockedIds);
  // The item link of an object id, the id percent-encoded; the bare prefix for an empty id.
  static std::string itemLink(const std::string& objectId);
  // The object id a slot shows; empty when it shows none.
  static std::string slotObjectId(const std::shared_ptr<uikit::ImageView>& slot);

 private:
  void startQuery();
  std::shared_ptr<uikit::ExtensionContext> context_;
  std::shared_ptr<uikit::ImageView> slots_[kSlotCount];
  WallpaperRecords array_;
};

}  // namespace tesvane
