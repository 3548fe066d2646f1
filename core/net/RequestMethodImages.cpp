/*
 * Uploads pictures to the image server and downloads them again. imageUploadWithArray takes its
 * list one picture at a time, loading those given as paths from the temporary post folder, and
 * passes each to imageUpload, which encodes it as JPEG and takes the image id from the reply. The
 * walk depends on imageUpload blocking until its callback has run: the callbacks write to its
 * local variables. That is why this work belongs on a background queue, which uploadOffMain
 * provides.
 */
#include "core/net/RequestMethod.h"

#include "core/net/MediaManager.h"
#include "core/net/PSResult.h"
#include "core/net/PicServiceManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/net/ImageServerAddress.h"
#include "core/net/RequestEnvironment.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageDecodeQueue.h"

#include <algorithm>
#include <filesystem>
#include <span>

namespace vq {

namespace {

constexpr const char* kUploadFailedText = "上传图片失败，请重新发布!";
constexpr const char* kJpegMimeType = "image/jpeg";
constexpr double kJpegQuality = 0.7;

// Runs `task` on the main loop and returns once it has run, as the upload callbacks do; at the
// session's end, without it.
void runOnMainAndWait(const std::function<void()>& task)
{
    // On the main thread the task runs directly, since waiting here would block the very loop that
    // has to run it.
    if (platform::RunLoop::main().isCurrentThread()) {
        task();
        return;
    }
    // Owned by both the waiting thread and the queued block, so it lasts until the later of the
    // two has let go of it.
    auto done = std::make_shared<platform::dispatch::Semaphore>(0);
    platform::dispatch::mainQueue().async([task, done] {
        task();
        done->signal();
    });
    done->waitForMainLoop();
}

// Decoded on the image decode queue while this upload thread waits, so the photos of several
// posts going up at once take no more cores than the pictures being shown do.
std::shared_ptr<const platform::Image> imageFromFile(const std::filesystem::path& path)
{
    return platform::ui::ImageDecodeQueue::decodeAndWait([path]() -> std::shared_ptr<const platform::Image> {
        const auto bytes = platform::files::read(path);
        if (!bytes)
            return nullptr;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
        return platform::Image::decode(std::span<const unsigned char>(data, bytes->size()));
    });
}

// The first picture kept under the relative path of the temporary post folder: the file itself,
// or the first entry of the folder that loads. A path that leaves the folder names nothing.
std::shared_ptr<const platform::Image> firstTempClassNewsImage(const std::string& relativePath)
{
    const std::filesystem::path relative(relativePath);
    // Joining an absolute path would replace the folder altogether, and a ".." part could climb
    // out of it. "a/../b" is refused as well, though it would stay inside.
    if (relative.is_absolute() || std::any_of(relative.begin(), relative.end(), [](const auto& part) { return part == ".."; }))
        return nullptr;
    const auto path = tempClassNewsImageFolder() / relative;
    std::error_code error;
    // With the error code passed in, a missing path does not throw; it counts as no folder and is
    // tried as a file.
    if (!std::filesystem::is_directory(path, error))
        return imageFromFile(path);
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(path, error))
        entries.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the choice stable. The order is that of
    // text: "10.png" comes before "2.png".
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries)
        if (auto image = imageFromFile(entry))
            return image;
    return nullptr;
}

std::shared_ptr<PicServiceManager> picServiceManager()
{
    return PrivatePropertyInterfaceManager::sharedInterfaceManager().mediaManager()->picServiceManager();
}

platform::HttpError missingImageIdError()
{
    // Built here for a transfer that succeeded but returned no id, so callers handle it like any
    // transport error.
    platform::HttpError error;
    error.code = platform::HttpError::Code::CannotDecodeContent;
    error.description = "the upload reply names no image";
    return error;
}

}

void RequestMethod::uploadOffMain(std::function<void()> road)
{
    using Road = std::function<void()>;
    // The worker hands the road back as its result, and the empty reply step destroys it on the
    // main loop. The closure must be mutable, or the move would become a copy and the original
    // would be destroyed on the worker.
    platform::dispatch::workThenReply<Road>(platform::dispatch::globalQueue(),
        [road = std::move(road)]() mutable {
            road();
            return std::move(road);
        },
        [](Road) {});
}

void RequestMethod::imageUpload(const Image& image, ImageSuccess success, ImageFailure failure)
{
    std::string jpeg;
    if (image) {
        const auto bytes = image->jpegData(kJpegQuality);
        jpeg.assign(bytes.begin(), bytes.end());
    }
    picServiceManager()->uploadImageWithUrl(RequestEnvironment::zimgUploadEndpoint().value_or(""), std::move(jpeg), kJpegMimeType,
        [success, failure](const Json& reply) {
            const auto result = platform::json::mapObject<PSResult>(reply);
            // Past this check the id is present and not empty, which imageUploadWithArray relies
            // on when it dereferences it.
            if (!result.info || !result.info->md5 || result.info->md5->empty()) {
                if (failure)
                    failure(missingImageIdError());
                return;
            }
            if (success)
                success(result.info->md5);
        },
        [failure](const platform::HttpError& error) {
            if (failure)
                failure(error);
        });
}

void RequestMethod::imageUploadWithArray(const std::vector<UploadElement>& images, UploadListSuccess success, Failure failure)
{
    // For failures found before an upload starts: no upload callback will run, so the step to the
    // main loop is made here.
    const auto fail = [&failure] {
        runOnMainAndWait([&failure] {
            if (failure)
                failure(std::string(kUploadFailedText));
        });
    };
    if (images.empty()) {
        runOnMainAndWait([&success] {
            if (success)
                success({});
        });
        return;
    }
    // Changed only from the callbacks, each of which runs while this walk waits.
    std::vector<std::string> ids;
    bool failed = false;
    bool answered = false;
    for (const auto& element : std::vector<UploadElement>(images)) {
        Image image = std::holds_alternative<Image>(element) ? std::get<Image>(element)
                                                             : firstTempClassNewsImage(std::get<std::string>(element));
        // One picture that cannot be loaded ends the whole list; ids already gained are not passed
        // on.
        if (!image) {
            fail();
            return;
        }
        // Reset for each picture, or the answer to the previous one would hide an upload that was
        // given up.
        answered = false;
        imageUpload(image,
            [&](const std::optional<std::string>& imageId) {
                answered = true;
                ids.push_back(*imageId);
                // With three pictures, the first two ids are only stored and the third triggers
                // the single success call. Uploading in turn keeps the ids in the order of the
                // pictures.
                if (ids.size() == images.size() && success)
                    success(ids);
            },
            [&](const platform::HttpError&) {
                answered = true;
                failed = true;
                if (failure)
                    failure(std::string(kUploadFailedText));
            });
        // Failed, or given up at the session's end (neither callback ran, nor will): the rest
        // is not sent.
        if (failed || !answered)
            return;
    }
}

std::vector<RequestMethod::UploadElement> RequestMethod::surplusImageArray(const std::vector<UploadElement>& images,
                                                                           std::size_t fromIndex)
{
    // An index at or past the end gives an empty list; without this check the iterator would run
    // beyond the end. Five pictures from index 3 give the last two.
    if (fromIndex >= images.size())
        return {};
    return std::vector<UploadElement>(images.begin() + static_cast<std::ptrdiff_t>(fromIndex), images.end());
}

void RequestMethod::imageDownload(const std::string& imageId, std::function<void(Image)> success, ImageFailure failure)
{
    const std::string url = imageDownloadAddress(imageId);
    picServiceManager()->downloadImageWithUrl(url, Json::object(), std::move(success), std::move(failure));
}

}
