#pragma once

#include "server/AccessTokens.h"
#include "server/Json.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq::server {

// The class circle's moments as the stand-in server keeps them: loaded from the fixture
// "moments" on first use, changed by the moments routes and by tests (add, update, remove between
// requests) and by other routes that post a moment. Moments are JSON objects with the server's
// keys; `pos` orders them (fixed-width digits). Any thread.
class MomentBoard {
public:
    using Loader = std::function<std::optional<Json>()>;

    // One list request: cursors, page size ("" or absent: 20), category ("0" or absent: all),
    // the ids the client holds and the viewer (the child's `user_id`).
    struct ListQuery {
        std::optional<std::string> maxPos;
        std::optional<std::string> minPos;
        std::optional<std::string> count;
        std::optional<std::string> labelType;
        std::vector<std::string> ids;
        std::string viewer;
        // The viewer's class: a moment of another class is not theirs to see (none: every class, the
        // server's own reads).
        std::optional<std::string> viewerClass;
    };

    explicit MomentBoard(Loader loader);

    // False while the fixture is missing or broken.
    bool ready();

    // {"add": [...], "update": [...], "del": [...]}: newer than maxPos, older than minPos, or the
    // newest page; of the ids held, those changed since they were posted and those gone.
    Json list(const ListQuery& query);
    // Without a class, whatever class the moment is of (the server's own reads).
    std::optional<Json> findOne(const std::string& momentId, const std::string& viewer,
        const std::optional<std::string>& viewerClass = std::nullopt);

    // A new moment from publish parameters by the poster; gives its id and pos.
    Json publish(const Json& parameters, const AccessTokens::Person& poster, const std::string& posterClass);
    // False when there is no such moment or the viewer did not post it.
    bool remove(const std::string& momentId, const std::string& viewer);
    // A thumbs-up by the giver: the moment afterwards and the record added (none when that user had
    // given one already); absent when there is no such moment in the giver's class.
    struct Thumbup {
        Json moment;
        std::optional<Json> added;
    };
    std::optional<Thumbup> thumbup(const std::string& momentId, const AccessTokens::Person& giver, const std::string& giverClass);
    // A notice's read receipt is the reader's own: other viewers still see it unread. False when
    // there is no such moment in the reader's class.
    bool markRead(const std::string& momentId, const std::string& reader, const std::string& readerClass);

    // Test hooks. add: a moment with the next pos (id and times filled when missing); update:
    // merges the members into the moment of the same id; removeMoment: drops it.
    std::string add(Json moment);
    bool update(const Json& moment);
    bool removeMoment(const std::string& momentId);
    std::size_t size();

private:
    bool loadLocked();
    std::string nextPosLocked() const;
    Json forViewer(const Json& moment, const std::string& viewer) const;
    Json* findLocked(const std::string& momentId);

    Loader m_loader;
    std::mutex m_mutex;
    bool m_loaded = false;
    // pos -> moment, oldest first.
    std::map<std::string, Json> m_moments;
    // Ids changed after they were posted.
    std::map<std::string, bool> m_changed;
    long long m_nextId = 1;
};

}
