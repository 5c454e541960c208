/*
 * Declares the info page: a two-section table of actions and social buttons on
 * LeftMenuRootController, acting as its own table data source and delegate, with a version label
 * the page lays out in loadView.
 */
#pragma once
#include <memory>
#include <string>

#include "menu/LeftMenuRootController.h"
#include "platform/uikit/Label.h"

namespace tesvane {

// The info page: rating, the developer's apps, About, privacy, terms, the social buttons and the version.
class InfoViewController : public LeftMenuRootController,
                           public uikit::TableViewDataSource,
                           public uikit::TableViewDelegate {
 public:
  // Length of the page's fade out when About is pushed and its fade in when it appears again.
  static constexpr double kFadeSeconds = 0.2;

  InfoViewController();
  std::string className() const override { return "InfoViewController"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::shared_ptr<uikit::Label> versionLabel() const { return versionLabel_; }

  void fbPress();
  void instaPress();
  void twPress();
  void mailPress();

  // Section 0 holds the action rows, section 1 the single social row.
  long numberOfSectionsInTableView(uikit::TableView&) override { return 2; }
  long numberOfRowsInSection(uikit::TableView& tableView, long section) override;
  std::shared_ptr<uikit::TableViewCell> cellForRowAtIndexPath(uikit::TableView& tableView,
                                                              const uikit::IndexPath& indexPath) override;
  std::optional<double> heightForRowAtIndexPath(uikit::TableView& tableView,
                                                const uikit::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(uikit::TableView& tableView, const uikit::IndexPath& indexPath) override;

 private:
  void openDeveloperApps();
  void showAbout();
  // Made in loadView and filled with the bundle's short version in viewDidLoad.
  std::shared_ptr<uikit::Label> versionLabel_;
};

}  // namespace tesvane
