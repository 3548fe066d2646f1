/*
 * Turns the class circle's operations into server requests: each method flattens its interface
 * object into key-values and passes them to RequestMethod with a path and a verb. The two fetches
 * check and unpack the reply themselves, and the single-moment one also stores what it got. The
 * others hand their callbacks straight on and leave the reply to RequestMethod. No state is kept
 * here, so the calls need no order among themselves.
 */
#include "classcircle/ClassNewsBusiness.h"

#include "classcircle/MomentKeys.h"
#include "core/Keys.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/json/JsonMapper.h"
#include "kit/QXPhotoSaveReport.h"

namespace vq {

namespace {

template <class T>
void passOn(const ClassNewsBusiness::Done<T>& success, const T& value)
{
    if (success)
        success(value);
}

// Missing, null or an array under "moments" all count as malformed, while an empty object passes.
// The tests run in this order so that at() is reached only once the key is known to be there.
bool isMomentObject(const platform::ParsedJson& reply)
{
    return reply.is_object() && reply.contains("moments") && reply.at("moments").is_object();
}

}

void ClassNewsBusiness::getClassNewsListFromServer(const GetClassNewsListInterface& interface, Done<GetClassNewsListModel> success, Failure failure)
{
    // The handler takes a copy of failure, not the moved original, because request() is given it
    // too: one serves a malformed reply, the other the request's own failure.
    RequestMethod::request(kPathMoments, kGet, keyValuesOf(interface),
        [success = std::move(success), failure](const RequestMethod::Reply& reply) {
            if (!isMomentObject(reply)) {
                if (failure)
                    failure(std::string(kBusyText));
                return;
            }
            passOn(success, platform::json::mapObject<GetClassNewsListModel>(reply.at("moments")));
        },
        failure);
}

void ClassNewsBusiness::getOneClassNewsFromServerWithInterface(const GetClassNewsListInterface& interface, Done<ClassNewsList> success, Failure failure)
{
    RequestMethod::request(kPathMomentsFindOne, kGet, keyValuesOf(interface),
        [success = std::move(success), failure](const RequestMethod::Reply& reply) {
            if (!isMomentObject(reply)) {
                if (failure)
                    failure(std::string(kBusyText));
                return;
            }
            // The round trip through text turns the ParsedJson into the Json that the record
            // mapping and the store are given.
            const platform::Json moment = platform::Json::parse(reply.at("moments").dump());
            auto record = recordFromKeys(moment, kFindOneMomentKeys);
            // A record that counts as unsent is kept out of the table but still reaches success
            // below.
            if (!record->isUnsent())
                XGRKTBTool::sharedRKTBManager().insertDBwithId(record->moment_id, record->resource_type, record->pos, moment,
                    std::string(kTableClassNews));
            // Callers get a list of exactly one record.
            passOn(success, ClassNewsList{record});
        },
        failure);
}

void ClassNewsBusiness::deleteClassNewsWithInterface(const DeleteClassNewsInterface& interface, Done<DeleteClassNewsModel> success, Failure failure)
{
    RequestMethod::requestDecClass<DeleteClassNewsModel>(kPathMoments, kDelete, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void ClassNewsBusiness::postNoticeReadWithInterface(const PostNoticeReadInterface& interface, Done<platform::ParsedJson> success, Failure failure)
{
    RequestMethod::request(kPathMomentsReceipts, kPost, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void ClassNewsBusiness::putClassNewsPraiseWithInterface(const GetClassNewsListInterface& interface, Done<platform::ParsedJson> success, Failure failure)
{
    RequestMethod::request(kPathMomentsThumbups, kPut, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void ClassNewsBusiness::putClassNewsWithInterface(const SendClassNewsInterface& interface, Done<SendClassNewsModel> success, Failure failure)
{
    RequestMethod::requestDecClass<SendClassNewsModel>(kPathMoments, kPut, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void ClassNewsBusiness::postSaveImageWithInterface(const SaveImageInterface& interface, Success success, Failure failure)
{
    RequestMethod::requestDecClass<RequestBaseResult>(kPathMomentsImage, kPost, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void ClassNewsBusiness::connectPhotoBrowserSaveReport()
{
    // init() runs before img_path is set, so nothing it fills in can overwrite the path. Both
    // callbacks are empty, so the outcome of a report is not passed to anyone.
    QXPhotoSaveReport::setReporter([](const std::string& imageMd5) {
        SaveImageInterface interface;
        interface.init();
        interface.img_path = imageMd5;
        postSaveImageWithInterface(interface, nullptr, nullptr);
    });
}

}
