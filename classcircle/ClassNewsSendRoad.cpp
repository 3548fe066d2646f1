#include "classcircle/ClassNewsBusiness.h"

#include "classcircle/Keys.h"
#include "classcircle/SendResultNotice.h"
#include "core/net/RequestMethod.h"
#include "core/push/DBBusinessUtil.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "kit/Hub.h"

#include <algorithm>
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

// A server moment of the parent's own, made since the post was, in its category, with its text
// and the photos this post uploaded: the server took the post but the reply never reached the
// client (killed, or the connection lost). Author, time and text are shared by any post alike; the
// upload ids (the image server names a photo by its bytes) tie the moment to this post's photos. A
// post without them (text only, photos never uploaded, or a row stored before the ids were kept)
// is never taken for a copy: sending twice beats deleting a post.
bool isServerCopyOf(const SendClassNewsInterface& post, const ClassNewsModel& record)
{
    if (record.isUnsent() || isEmptyText(post.user_id) || record.creator_id != post.user_id)
        return false;
    if (leadingInteger(record.created_at.value_or("")) < leadingInteger(post.creat_at.value_or("")))
        return false;
    if (record.content.value_or("") != stripControlCharacters(post.content).value_or(""))
        return false;
    if (!isEmptyText(post.label_type) && record.lable != post.label_type)
        return false;
    const auto photos = post.images.value_or(std::vector<SendCLassNewsImageModel>{});
    if (photos.empty() || record.images.size() != photos.size())
        return false;
    for (std::size_t k = 0; k < photos.size(); ++k)
        if (isEmptyText(photos[k].path) || *photos[k].path != record.images[k])
            return false;
    return true;
}

// The outbox row learns the ids of the photos just uploaded before the post is published, so a
// post whose reply is lost can later be recognised on the server by them.
void rememberUploadedPhotos(const SendClassNewsInterface& post)
{
    auto stored = DBBusinessUtil::getSendClassnewsFromDBByCreateTime(post.creat_at);
    if (!stored || !stored->images || !post.images || stored->images->size() != post.images->size())
        return;
    for (std::size_t k = 0; k < post.images->size(); ++k)
        (*stored->images)[k].path = (*post.images)[k].path;
    ClassNewsBusiness::saveUnsentPost(*stored);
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
    postSendResult(std::move(result));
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

bool ClassNewsBusiness::isAlreadyOnServer(const SendClassNewsInterface& post, const ClassNewsList& latest)
{
    return std::any_of(latest.begin(), latest.end(), [&post](const auto& record) { return record && isServerCopyOf(post, *record); });
}

void ClassNewsBusiness::lookForPostOnServer(const SendClassNewsInterface& post, Done<bool> found, Failure failure)
{
    GetClassNewsListInterface latest;
    latest.init();
    latest.count = kPageSize;
    latest.label_type = kAllCategories;
    getClassNewsListFromServer(latest,
        [post, found](const GetClassNewsListModel& reply) {
            ClassNewsList listed;
            for (const auto& added : reply.add)
                listed.push_back(std::make_shared<ClassNewsModel>(added));
            if (found)
                found(isAlreadyOnServer(post, listed));
        },
        failure);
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
                rememberUploadedPhotos(*shared);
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
    RequestMethod::uploadOffMain([post] {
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
