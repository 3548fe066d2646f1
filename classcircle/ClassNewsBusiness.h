#pragma once

#include "classcircle/ClassNewsModel.h"
#include "classcircle/ClassNewsResults.h"
#include "classcircle/GetClassNewsListInterface.h"
#include "classcircle/SaveImageInterface.h"
#include "core/net/RequestBaseResult.h"
#include "core/net/SendClassNewsInterface.h"
#include "core/store/QRMZKeyValueItem.h"
#include "platform/json/Json.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The object of "kRefreshSendClassNews": "momentID" (empty after a failure), "momentCreateTime".
using SendResult = std::map<std::string, std::string>;

// The class circle's server and cache layer: the moments requests with typed replies, the feed
// cache "Class_News_Model", the merge of a list reply, filtering and sorting of records, and the
// outbox posts as feed records. No state. Callbacks run on the main loop.
class ClassNewsBusiness {
public:
    using Success = std::function<void(const RequestBaseResult& reply)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;
    template <class T>
    using Done = std::function<void(const T& result)>;

    // Server calls
    // GET "/vq/moments": the reply member "moments" as add/update/del.
    static void getClassNewsListFromServer(const GetClassNewsListInterface& interface, Done<GetClassNewsListModel> success, Failure failure);
    // GET "/vq/moments/findOne": one record, also written to the cache as the server sent it.
    static void getOneClassNewsFromServerWithInterface(const GetClassNewsListInterface& interface, Done<ClassNewsList> success, Failure failure);
    static void deleteClassNewsWithInterface(const DeleteClassNewsInterface& interface, Done<DeleteClassNewsModel> success, Failure failure);
    static void postNoticeReadWithInterface(const PostNoticeReadInterface& interface, Done<platform::ParsedJson> success, Failure failure);
    static void putClassNewsPraiseWithInterface(const GetClassNewsListInterface& interface, Done<platform::ParsedJson> success, Failure failure);
    // PUT "/vq/moments": the reply's top-level `moment_id` and `pos`.
    static void putClassNewsWithInterface(const SendClassNewsInterface& interface, Done<SendClassNewsModel> success, Failure failure);
    // POST "/vq/moments/img"; success gets the reply's status.
    static void postSaveImageWithInterface(const SaveImageInterface& interface, Success success, Failure failure);
    // Lets the kit's photo browser report saved photos through postSaveImageWithInterface, whose
    // outcome it does not look at. Called once when the client starts.
    static void connectPhotoBrowserSaveReport();

    // Feed cache and lists (synchronous, caller's thread)
    // Every cached row, highest position first.
    static std::vector<QRMZKeyValueItem> getClassNewsListFromDBWith();
    // A cached row's stored moment as a record, from the keys the feed restores.
    static std::shared_ptr<ClassNewsModel> recordFromCachedObject(const platform::Json& object);
    // Additions in front, updates replaced, deletions removed (their rows too); writes the first
    // 20 server moments back. Outbox posts are never written.
    static ClassNewsList updateClassNewsList(const ClassNewsList& list, const std::optional<GetClassNewsListModel>& reply);
    static void cleanClassNewsFromDB();
    // The server moments whose category has that integer value.
    static ClassNewsList classNewsListFilter(const ClassNewsList& list, long type);
    // The outbox as feed records, newest first, each marked for retry. A post the server already
    // holds among `latest` leaves the outbox with its photos instead of being listed.
    static ClassNewsList getFailRequestList(const ClassNewsList& latest = {});
    // An outbox post as a feed record of the parent's own, marked as sending.
    static std::shared_ptr<ClassNewsModel> interfaceConvertToModel(const SendClassNewsInterface& post);
    // Newest first by the integer value of `created_at`; stable for equal values.
    static void sortClassNewsByTime(ClassNewsList& list);

    // The outbox and the send road
    // Stores the post without its access token (a read-back post takes the session's own).
    static void saveUnsentPost(const SendClassNewsInterface& post);
    // Removes the post's outbox row and its photo folder.
    static void deleteUnsentPost(const std::optional<std::string>& createTime);
    // Whether `latest` holds the post as the parent's own server moment made since the post was,
    // with its text and photos: the server has no idempotency key, so a post whose reply was lost
    // (client killed after the server took it) must not be sent again.
    static bool isAlreadyOnServer(const SendClassNewsInterface& post, const ClassNewsList& latest);
    // Asks for the newest page of moments and tells whether it holds the post (as isAlreadyOnServer).
    static void lookForPostOnServer(const SendClassNewsInterface& post, Done<bool> found, Failure failure);
    // Uploads the photos in order, then publishes (runs on a background queue; callbacks on the
    // main loop). A video post, a missing photo file and a reply without `moment_id` fail.
    static void sendClassNewsWithInterface(SendClassNewsInterface post, Done<SendClassNewsModel> success, Failure failure);
    // The road of a post just made, started on a global queue: on success the post leaves the
    // outbox with its photos and "kRefreshSendClassNews" carries the new id; on failure it carries
    // an empty id and "发布班级圈失败!" shows on the key window.
    static void sendNewPostInBackground(const SendClassNewsInterface& post);
};

}
