#pragma once
#include <memory>
#include <string>

#include "browsing/InternetAlertViewController.h"
#include "platform/uikit/CollectionView.h"
#include "platform/uikit/ImageView.h"

namespace tesvane {

// The base of both home screens. Here only what the catalogue's services reach: the start-screen image that
// covers the screen until the catalogue has answered, and the collection view of the current list.
class BasicWallpapperViewController : public InternetAlertViewController {
 public:
  using InternetAlertViewController::InternetAlertViewController;
  std::string className() const override { return "BasicWallpapperViewController"; }

  std::shared_ptr<uikit::ImageView> backgroundImageView() const { return backgroundImageView_; }
  void setBackgroundImageView(std::shared_ptr<uikit::ImageView> v) { backgroundImageView_ = std::move(v); }
  std::shared_ptr<uikit::CollectionView> collectionView() const { return collectionView_; }
  void setCollectionView(std::shared_ptr<uikit::CollectionView> v) { collectionView_ = std::move(v); }

 private:
  std::shared_ptr<uikit::ImageView> backgroundImageView_;
  std::shared_ptr<uikit::CollectionView> collectionView_;
};

}  // namespace tesvane
