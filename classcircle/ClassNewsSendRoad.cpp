#include "classcircle/ClassNewsBusiness.h"

#include "classcircle/Keys.h"
#include "core/net/RequestMethod.h"
#include "core/push/DBBusinessUtil.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/Hub.h"

#include <filesystem>
#include <memory>

namespace vq {

namespace {

void onMain(std::function<void()> task)
{
    platform::dispatch::mainQueue().async(std::move(task));
}

// Every photo's file is there and holds something; a road that would send an empty body stops.
bool photoFilesPresent(const std::vector<SendCLassNewsImageModel>& entries)
{
    for (const auto& entry : entries) {
        const std::filesystem::path relative(entry.imagePath.value_or(""));
        if (relative.empty() || relative.is_absolute())
            return false;
        std::error_code error;
        const auto path = tempClassNewsImageFolder() / relative;
        if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) == 0 || error)
            return false;
    }
    return true;
}

void publish(const SendClassNewsInterface& post, const ClassNewsBusiness::Done<SendClassNewsModel>& success,
             const ClassNewsBusiness::Failure& failure)
{
    ClassNewsBusiness::putClassNewsWithInterface(post,
        [post, success, failure](const SendClassNewsModel& reply) {
            if (!reply.moment_id || reply.moment_id->empty()) {
                if (failure)
                    failure(std::string(kTextSendFailed));
                return;
            }
            SendClassNewsModel sent = reply;
            for (const auto& photo : post.images.value_or(std::vector<SendCLassNewsImageModel>{}))
                if (photo.path && !photo.path->empty())
                    sent.uploadedImages.push_back(*photo.path);
            if (success)
                success(sent);
        },
        failure);
}

void postOutcome(const std::optional<std::string>& createTime, const std::string& momentId,
                 const std::vector<std::string>& images = {})
{
    SendResult result{{kSendResultMomentId, momentId}, {kSendResultCreateTime, createTime.value_or("")}};
    std::string joined;
    for (const auto& id : images)
        joined += (joined.empty() ? "" : ",") + id;
    if (!joined.empty())
        result.emplace(kSendResultImages, joined);
    platform::NotificationCenter::defaultCenter().post(kNotificationRefreshSendClassNews, result);
}

}

void ClassNewsBusiness::saveUnsentPost(const SendClassNewsInterface& post)
{
    SendClassNewsInterface stored = post;
    stored.access_token.reset();
    DBBusinessUtil::saveSendClassnewsInterfaceToDB(stored);
}

void ClassNewsBusiness::deleteUnsentPost(const std::optional<std::string>& createTime)
{
    if (isEmptyText(createTime))
        return;
    DBBusinessUtil::deleteSendClassnewsInterfaceFromDBByCreateTime(createTime);
    const std::filesystem::path relative(*createTime);
    if (relative.is_absolute() || relative.has_parent_path() || *createTime == "." || *createTime == "..")
        return;
    std::error_code error;
    std::filesystem::remove_all(tempClassNewsImageFolder() / relative, error);
}

void ClassNewsBusiness::sendClassNewsWithInterface(SendClassNewsInterface post, Done<SendClassNewsModel> success, Failure failure)
{
    post.content = stripControlCharacters(post.content);
    auto shared = std::make_shared<SendClassNewsInterface>(std::move(post));
    const auto entries = shared->images.value_or(std::vector<SendCLassNewsImageModel>{});
    const auto fail = [failure](const char* text) {
        onMain([failure, message = std::string(text)] {
            if (failure)
                failure(message);
        });
    };
    if (!entries.empty()) {
        if (!photoFilesPresent(entries))
            return fail(kTextUploadFailed);
        std::vector<RequestMethod::UploadElement> uploads;
        for (const auto& entry : entries)
            uploads.emplace_back(entry.imagePath.value_or(""));
        RequestMethod::imageUploadWithArray(uploads,
            [shared, success, failure](const std::vector<std::string>& ids) {
                auto& photos = *shared->images;
                for (std::size_t k = 0; k < ids.size() && k < photos.size(); ++k)
                    photos[k].path = ids[k];
                publish(*shared, success, failure);
            },
            [failure](const std::optional<std::string>& text) {
                if (failure)
                    failure(text);
            });
        return;
    }
    const bool hasVideo = (shared->video && !shared->video->is_null()) || shared->resource_type == "1";
    if (hasVideo)
        return fail(kTextVideoNotSent);
    onMain([shared, success, failure] { publish(*shared, success, failure); });
}

void ClassNewsBusiness::sendNewPostInBackground(const SendClassNewsInterface& post)
{
    platform::dispatch::globalQueue().async([post] {
        const auto createTime = post.creat_at;
        sendClassNewsWithInterface(post,
            [createTime](const SendClassNewsModel& reply) {
                deleteUnsentPost(createTime);
                postOutcome(createTime, reply.moment_id.value_or(""), reply.uploadedImages);
            },
            [createTime](const std::optional<std::string>&) {
                postOutcome(createTime, "");
                Hub::showError(kTextSendFailed);
            });
    });
}

}
