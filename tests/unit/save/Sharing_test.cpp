/*
 * Exercises the sharing singleton end to end on the simulated platform: the share sheet built from
 * the last saved image, the Twitter composer with its web fallback, the support mail composer, the
 * Instagram hand-off, and the static device-name and email helpers. The fixture resets the
 * singleton before and after each test and puts the product link and support address into the main
 * bundle's info, where the sheet and the mail read them back. useDevice swaps the simulated device
 * profile, whose installed URL schemes decide which app routes are taken. Each test triggers an
 * action, advances the run loop with runFor, then inspects what shown() finds presented and what
 * offers() recorded.
 */
#include <fstream>

#include "SaveFixture.h"
#include "browsing/NewWallpapersCollectionViewCell.h"
#include "browsing/WallpapesCollectionView.h"
#include "catalogue/SharingSingletone.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Url.h"
#include "platform/social/ComposeViewController.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/DeviceProfile.h"

using namespace save_test;
using tesvane::SharingSingletone;

namespace {

class SharingTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // The singleton outlives each test, so the saved image and offers left by an earlier test are
    // cleared before this one starts.
    sharing_->resetForTesting();
    auto& bundle = foundation::Bundle::main();
    bundle.setInfoValue("AppStoreProductLink",
                        foundation::Value("https://apps.test/app/id1?pt=1&ct=share&mt=8"));
    bundle.setInfoValue("SupportEmail", foundation::Value("help@tesvane.test"));
  }
  void TearDown() override {
    // Removing TwitterAccountConfigured and applying a default DeviceProfile undo what tests set
    // through the bundle and useDevice, so no later test inherits an account flag, an iPad or
    // installed apps.
    foundation::Bundle::main().setInfoValue("TwitterAccountConfigured", std::nullopt);
    sharing_->resetForTesting();
    uikit::Device::currentDevice().applyProfile(uikit::DeviceProfile{});
    SaveTest::TearDown();
  }
  // Each call applies a whole new profile, so schemes from a previous call are dropped; with ipad
  // false every other field keeps its default.
  void useDevice(bool ipad, std::vector<std::string> apps = {}) {
    uikit::DeviceProfile profile;
    if (ipad) {
      profile.model = "iPad";
      profile.idiom = uikit::UserInterfaceIdiom::pad;
      profile.screenSize = {768, 1024};
    }
    profile.installedAppSchemes = std::move(apps);
    uikit::Device::currentDevice().applyProfile(profile);
  }
  // What is presented over the screens, if anything.
  std::shared_ptr<uikit::ViewController> shown() const {
    auto top = window_->topPresentedViewController();
    // Comparing with the root makes "nothing presented" come back as null, so tests can assert on
    // it as a boolean.
    return top == window_->rootViewController() ? nullptr : top;
  }
  static std::string sharePath() {
    return foundation::FileManager::defaultManager().cachesDirectory() + "/" +
           SharingSingletone::kShareFileName;
  }
  std::shared_ptr<SharingSingletone> sharing_ = SharingSingletone::sharedManager();
};

TEST_F(SharingTest, TheSheetOffersTextFileAndLinkWithThePngBehindTheJpegName) {
  sharing_->shareImage();
  // With no saved image, shareImage returns without presenting or recording anything.
  EXPECT_FALSE(shown()) << "nothing saved yet: nothing to share";
  EXPECT_TRUE(sharing_->offers().empty());

  sharing_->setLastSavedImage(picture());
  sharing_->shareImage();
  runFor(1);
  auto sheet = std::dynamic_pointer_cast<uikit::ActivityViewController>(shown());
  ASSERT_TRUE(sheet);
  // The item order is fixed: the share message, the file URL of the written image, then the
  // product link from the bundle.
  ASSERT_EQ(sheet->activityItems().size(), 3u);
  EXPECT_EQ(sheet->activityItems()[0].value, sharing_->shareMessage());
  EXPECT_EQ(sheet->activityItems()[1].value, foundation::Url::fileURL(sharePath()).absoluteString());
  EXPECT_EQ(sheet->activityItems()[2].value, "https://apps.test/app/id1?pt=1&ct=share&mt=8");
  auto bytes = foundation::FileManager::defaultManager().contentsAtPath(sharePath());
  // A PNG file opens with an eight-byte signature whose bytes 1 to 3 spell "PNG", so the content
  // is checked by its signature rather than by the file's name.
  ASSERT_TRUE(bytes && bytes->size() > 8);
  EXPECT_EQ(std::string(bytes->begin() + 1, bytes->begin() + 4), "PNG");
  EXPECT_TRUE(foundation::FileManager::defaultManager().isExcludedFromBackup(sharePath()));
  ASSERT_EQ(sharing_->offers().size(), 1u);
  EXPECT_EQ(sharing_->offers()[0].kind, "sheet");
}

TEST_F(SharingTest, OnAnIPadTheSheetAlwaysHasAnAnchor) {
  useDevice(true);
  sharing_->setLastSavedImage(picture());
  sharing_->shareImage();
  runFor(1);
  auto sheet = std::dynamic_pointer_cast<uikit::ActivityViewController>(shown());
  ASSERT_TRUE(sheet);
  // On a pad the sheet is presented as a popover, which needs a source view; here it is anchored
  // to the home screen's view with the arrow pointing down.
  EXPECT_EQ(sheet->popoverSourceView(), shell_->home->view());
  EXPECT_EQ(sheet->permittedArrowDirections(), uikit::PopoverArrowDirection::down);
}

TEST_F(SharingTest, AFileThatCannotBeWrittenSharesNothingRatherThanAnOldFile) {
  sharing_->setLastSavedImage(picture());
  // The caches folder is a file: nothing can be written into it.
  const auto caches = foundation::FileManager::defaultManager().cachesDirectory();
  // Replacing the caches directory with a regular file makes the share file impossible to create.
  std::filesystem::remove_all(caches);
  { std::ofstream(caches) << "x"; }
  sharing_->shareImage();
  runFor(1);
  // When the write fails, shareImage neither presents the sheet nor records an offer.
  EXPECT_FALSE(shown());
  EXPECT_TRUE(sharing_->offers().empty());
}

TEST_F(SharingTest, ACancelledTweetWithoutTheAppOpensTheEncodedWebIntent) {
  // The system's composer needs no Twitter app.
  useDevice(false);
  sharing_->setLastSavedImage(picture());
  // The space and the ampersand in this address check that the image parameter is percent-encoded;
  // the colon and the slashes are encoded too.
  sharing_->setUrl("http://media.test/img/a b&c.jpg");
  sharing_->shareToTwitterFrom(shell_->home);
  runFor(1);
  auto composer = std::dynamic_pointer_cast<social::ComposeViewController>(shown());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->images().size(), 1u);
  composer->finish(social::ComposeViewControllerResult::cancelled);
  runFor(1);
  // The first offer is the composer; the second is the web intent opened after the cancel.
  ASSERT_EQ(sharing_->offers().size(), 2u);
  const auto& intent = sharing_->offers()[1].items.front();
  EXPECT_EQ(intent.rfind("https://twitter.com/intent/tweet?text=", 0), 0u) << intent;
  EXPECT_NE(intent.find("&image=http%3A%2F%2Fmedia.test%2Fimg%2Fa%20b%26c.jpg"), std::string::npos) << intent;
  EXPECT_EQ(intent.find(' '), std::string::npos);
}

// From the pager's Twitter button after a save: the composer comes whenever the device has a Twitter
// account, and only a cancel without the Twitter app falls back to the web with the saved wallpaper's
// address.
TEST_F(SharingTest, ThePagersTwitterButtonFallsBackToTheWebOnlyForACancelWithoutTheApp) {
  // Saving needs photo library access, so authorization is granted before the pager saves its
  // single still.
  photos::PhotoLibrary::setAuthorizationStatus(photos::AuthorizationStatus::authorized);
  showPager({still("w1")});
  tesvane::CustomPhotoAlbum::shared();
  runFor(1);
  pager_->saveImage(pager_->saveButton());
  runFor(2);
  // The save is what sets lastSavedImage, which the Twitter button needs.
  ASSERT_TRUE(sharing_->lastSavedImage());
  const std::string image =
      foundation::percentEncode(pager_->collectionView()->returnVisibleCell()->websiteImageUrl());
  ASSERT_NE(image, "");
  auto twitterButton = std::dynamic_pointer_cast<uikit::Button>(
      pager_->view()->viewWithAccessibilityIdentifier("twitterButton"));
  ASSERT_TRUE(twitterButton);

  struct Case {
    const char* name;
    std::vector<std::string> apps;
    bool account;
    std::optional<social::ComposeViewControllerResult> finish;  // none: no composer expected
    bool webIntent;
  };
  // Only the first row opens the web: an installed app or a posted tweet suppresses the fallback,
  // and without an account no composer appears at all.
  const Case cases[] = {
      {"cancelled, no app", {}, true, social::ComposeViewControllerResult::cancelled, true},
      {"cancelled, the app installed",
       {"twitter"},
       true,
       social::ComposeViewControllerResult::cancelled,
       false},
      {"posted, no app", {}, true, social::ComposeViewControllerResult::done, false},
      {"no Twitter account on the device", {}, false, std::nullopt, false},
  };
  auto& application = uikit::Application::sharedApplication();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useDevice(false, c.apps);
    foundation::Bundle::main().setInfoValue("TwitterAccountConfigured", foundation::Value(c.account));
    // openedURLs accumulates across iterations, so each case measures against the count taken
    // before its own tap.
    const auto opened = application.openedURLs().size();
    twitterButton->sendActionsForControlEvents(uikit::ControlEvents::touchUpInside);
    runFor(1);
    auto composer = std::dynamic_pointer_cast<social::ComposeViewController>(shown());
    ASSERT_EQ(bool(composer), c.finish.has_value());
    if (composer) {
      EXPECT_EQ(composer->images().size(), 1u);
      composer->finish(*c.finish);
      runFor(1);
      // Finishing the composer with either result dismisses it.
      EXPECT_FALSE(shown());
    }
    const auto& urls = application.openedURLs();
    ASSERT_EQ(urls.size(), opened + (c.webIntent ? 1 : 0));
    if (c.webIntent) {
      EXPECT_EQ(urls.back().rfind("https://twitter.com/intent/tweet?text=", 0), 0u) << urls.back();
      EXPECT_NE(urls.back().find("&image=" + image), std::string::npos) << urls.back();
    }
  }
}

TEST_F(SharingTest, TheSupportMailCarriesVersionSystemAndMessageId) {
  useDevice(false);
  // The second argument is the message id that must end the body.
  sharing_->shareMailFrom(shell_->home, "ID:CU-1");
  runFor(1);
  auto mail = std::dynamic_pointer_cast<messageui::MailComposeViewController>(shown());
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->toRecipients(), std::vector<std::string>{"help@tesvane.test"});
  EXPECT_EQ(mail->subject(), "Tesvane");
  EXPECT_TRUE(mail->isHTML());
  const auto& body = mail->messageBody();
  EXPECT_EQ(body.rfind("<br><br><br><br><br>Tesvane, version - ", 0), 0u) << body;
  // The system line comes from the default device profile applied by useDevice(false).
  EXPECT_NE(body.find("</br>System - iPhone10,3, 14.4, "), std::string::npos) << body;
  // The last 12 characters are "</br>" (5) followed by "ID:CU-1" (7).
  EXPECT_EQ(body.substr(body.size() - 12), "</br>ID:CU-1");
  mail->finish(messageui::MailComposeResult::cancelled);
  runFor(1);
  EXPECT_FALSE(shown());

  // With MailAccountConfigured false the mail composer is not shown; the key is removed afterwards
  // so later tests see the default.
  foundation::Bundle::main().setInfoValue("MailAccountConfigured", foundation::Value(false));
  sharing_->shareMailFrom(shell_->home, "ID:RI-2");
  runFor(1);
  EXPECT_FALSE(shown());
  foundation::Bundle::main().setInfoValue("MailAccountConfigured", std::nullopt);
}

TEST_F(SharingTest, DeviceNamesAndAddresses) {
  const std::pair<const char*, const char*> names[] = {
      {"iPhone3,2", "iPhone4"}, {"iPhone7,1", "iPhone6plus"}, {"iPod5,1", "iPodTouch5"},
      {"iPad2,5", "iPad2,5"},   {"x86_64", "Simulator"},      {"iPhone14,2", "iPhone14,2"},
  };
  // Known machine identifiers map to marketing names, x86_64 maps to Simulator, and unknown ones
  // such as iPad2,5 or iPhone14,2 come back unchanged.
  for (const auto& [machine, name] : names) EXPECT_EQ(SharingSingletone::platformString(machine), name);
  // Accepted: plus signs, subdomains and a long top-level part; rejected: a one-letter top-level
  // part, an empty local part, a digit in the top-level part, or a space.
  const std::pair<const char*, bool> emails[] = {
      {"a.b+c@mail.example.com", true},
      {"x@y.museum", true},
      {"x@y.c", false},
      {"@y.com", false},
      {"x@y.com1", false},
      {"x y@z.com", false},
  };
  for (const auto& [text, valid] : emails) EXPECT_EQ(SharingSingletone::validateEmail(text), valid) << text;
}

TEST_F(SharingTest, TheInstagramHandOffNeedsTheAppAndAnImage) {
  sharing_->setLastSavedImage(picture());
  // Without the instagram scheme installed the call records no offer, even though an image is
  // saved.
  sharing_->shareToInstagramm(shell_->home);
  EXPECT_TRUE(sharing_->offers().empty());
  useDevice(false, {"instagram"});
  sharing_->shareToInstagramm(shell_->home);
  ASSERT_EQ(sharing_->offers().size(), 1u);
  // The hand-off uses the exclusive Instagram UTI and writes the image to image.igo in the
  // documents directory.
  EXPECT_EQ(sharing_->dic()->UTI(), "com.instagram.exclusivegram");
  const auto path = foundation::FileManager::defaultManager().documentsDirectory() + "/image.igo";
  EXPECT_TRUE(foundation::FileManager::defaultManager().fileExistsAtPath(path));
}

}  // namespace
