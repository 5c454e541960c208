/*
 * Builds a Live Photo from an image file and a video file, reading them on the photo library's
 * queue and delivering results on the main queue. Each request gets an id in a shared set of
 * requests that may still deliver. A request ends with either one error or one final result, and
 * the final result may be preceded by a degraded one. Cancelling, or the final delivery, takes the
 * id out of the set so later deliveries are dropped.
 */
#include "platform/photos/LivePhoto.h"

#include <mutex>
#include <set>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/MovieFile.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotosError.h"
#include "platform/uikit/Image.h"

namespace photos {

namespace {

std::mutex gMutex;
// Pre-incremented before use, so the first id is 1 and 0 is never issued.
LivePhoto::RequestID gNextId = 0;
std::set<LivePhoto::RequestID> gLive;  // requests that may still deliver

// Reports whether the request may still deliver; a final delivery also removes it, so anything
// after it is ignored.
bool stillLive(LivePhoto::RequestID id, bool finished) {
  std::lock_guard lock(gMutex);
  bool live = gLive.count(id) > 0;
  if (finished) gLive.erase(id);
  return live;
}

// Failure info carries the invalid-resource code and marks the answer as not degraded.
foundation::Value::Dictionary errorInfo(const std::string& why) {
  foundation::Value::Dictionary error{{"domain", std::string(kPhotosErrorDomain)},
                                      {"code", static_cast<std::int64_t>(PhotosErrorCode::invalidResource)},
                                      {"localizedDescription", why}};
  return {{kLivePhotoInfoErrorKey, foundation::Value(std::move(error))},
          {kLivePhotoInfoIsDegradedKey, false}};
}

bool degradedFirst() {
  auto setting = foundation::Bundle::main().objectForInfoDictionaryKey("LivePhotoDegradedFirst");
  return setting && setting->boolValue();
}

}  // namespace

LivePhoto::RequestID LivePhoto::requestLivePhotoWithResourceFileURLs(
    const std::vector<foundation::Url>& fileURLs, std::shared_ptr<uikit::Image> /*placeholderImage*/,
    uikit::Size /*targetSize*/, ImageContentMode /*contentMode*/, ResultHandler resultHandler) {
  RequestID id;
  {
    std::lock_guard lock(gMutex);
    id = ++gNextId;
    gLive.insert(id);
  }
  PhotoLibrary::note("live photo request");
  // Reading the files is kept off the main queue; the answers go there.
  PhotoLibrary::queue().async([id, fileURLs, handler = std::move(resultHandler)] {
    std::string imagePath, videoPath, why;
    std::shared_ptr<uikit::Image> still;
    std::optional<MovieFile> movie;
    if (fileURLs.size() != 2) why = "a Live Photo takes one image file and one video file";
    for (const auto& url : fileURLs) {
      if (!why.empty()) break;
      if (!url.isFileURL()) {
        why = url.absoluteString() + " is not a file";
      } else if (auto m = MovieFile::read(url.path()); m && !movie) {
        movie = m;
        videoPath = url.path();
      } else if (auto image = uikit::Image::imageWithContentsOfFile(url.path()); image && !still) {
        still = image;
        imagePath = url.path();
      } else {
        why = url.path() + " is missing or is neither the image nor the video";
      }
    }
    if (why.empty() && (!still || !movie)) why = "a Live Photo needs an image file and a video file";
    auto deliver = [id, handler](std::shared_ptr<LivePhoto> photo, foundation::Value::Dictionary info,
                                 bool last) {
      foundation::DispatchQueue::main().async(
          [id, handler, photo = std::move(photo), info = std::move(info), last] {
            // Checked on the main queue at delivery time, so a cancel made after the work was
            // queued still stops the handler.
            if (stillLive(id, last) && handler) handler(photo, info);
          });
    };
    if (!why.empty()) {
      deliver(nullptr, errorInfo(why), true);
      return;
    }
    const uikit::Size size{static_cast<double>(still->pixelWidth()),
                           static_cast<double>(still->pixelHeight())};
    // The degraded answer is sent as not last, so the id stays live for the full answer after it.
    if (degradedFirst()) {
      deliver(std::make_shared<LivePhoto>(imagePath, videoPath, size, movie->duration, true),
              {{kLivePhotoInfoIsDegradedKey, true}}, false);
    }
    deliver(std::make_shared<LivePhoto>(imagePath, videoPath, size, movie->duration, false),
            {{kLivePhotoInfoIsDegradedKey, false}}, true);
  });
  return id;
}

void LivePhoto::cancelLivePhotoRequestWithRequestID(RequestID requestID) {
  std::lock_guard lock(gMutex);
  // Erasing an id that is unknown or already finished changes nothing.
  gLive.erase(requestID);
}

}  // namespace photos
