#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

namespace tesvane {

// Laid over the pages so the user can judge a wallpaper in place: a lock-screen mock-up (clock and date),
// then a home-screen mock-up (the device's icon grid), then nothing again. Draws nothing itself.
class PreviewModeScreen : public uikit::View {
 public:
  using View::View;
  std::string className() const override { return "PreviewModeScreen"; }

  // Nothing → lock screen → home screen → nothing.
  void changeState();
  // Back to nothing; the views stay (the next lock screen replaces them).
  void hide();
  // Follows the current screen size: the icon grid's frame and picture, and an open lock screen.
  void rotate();
  std::string currentTime() const;
  std::string currentDate() const;
  double stringWidth(const std::string& text) const;
  void awakeFromNib() override;
  // Rebuilds only when the screen size changed since the last pass: the lock screen is costly to remake
  // and a remake on every pass would also restart its clock.
  void layoutSubviews() override;

  bool saveMode() const { return saveMode_; }
  void setSaveMode(bool saveMode) { saveMode_ = saveMode; }
  std::int32_t state() const { return state_; }

  const std::shared_ptr<uikit::ImageView>& previewModeImage() const { return previewModeImage_; }
  const std::shared_ptr<uikit::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<uikit::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<uikit::View>& v() const { return v_; }
  const std::shared_ptr<uikit::View>& v1() const { return v1_; }

  // The icon-grid picture for the current device and screen ("" when none fits).
  static std::string iconGridImageName();

 private:
  void buildLockScreen();
  void showHomeScreen();

  std::shared_ptr<uikit::ImageView> previewModeImage_;
  std::shared_ptr<uikit::Label> timeLabel_;
  std::shared_ptr<uikit::Label> dateLabel_;
  std::shared_ptr<uikit::View> v_;
  std::shared_ptr<uikit::View> v1_;
  std::int32_t state_ = 0;
  bool saveMode_ = false;
  std::optional<uikit::Size> laidOutScreenSize_;
};

}  // namespace tesvane
