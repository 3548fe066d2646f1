/*
 * Keeps a board of moments in a map sorted by position, filled from a fixture and then changed in
 * memory. The operations take the mutex and try the load first; helpers ending in `Locked` expect
 * the mutex to be held. Readers get copies that `forViewer` fits to one viewer, after a class
 * check. Edits of a stored moment note its id in `m_changed`, from which `list` tells what to
 * report as updated.
 */
#include "server/MomentBoard.h"

#include "server/MomentText.h"
#include "server/ParameterText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vq::server {

namespace {

constexpr std::size_t kDefaultPage = 20;
// The viewers who sent a notice's read receipt; each sees only their own.
constexpr const char* kReadBy = "read_by";

// A moment of no class is the whole school's; one of a class is that class's only.
bool inViewersClass(const Json& moment, const std::optional<std::string>& viewerClass)
{
    // Without a viewer class each moment is visible. An empty class is not the same: it sees only
    // the whole school's moments.
    const std::string classId = momentText(moment, "class_id");
    return !viewerClass || classId.empty() || classId == *viewerClass;
}

constexpr long long kPosStep = 1000;

// Pads to 13 digits so that text order agrees with number order: unpadded, "1000" would sort
// before "200".
std::string momentPosText(long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%013lld", value);
    return text;
}

// A page never holds more; a larger count (any number of digits) asks for this many.
constexpr std::size_t kMostPerPage = 100000;

// Text that gives no whole number counts as 0.
long long momentNumber(const std::string& text)
{
    return wholeNumber(text).value_or(0);
}

std::string momentNowMilliseconds()
{
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

bool momentInCategory(const Json& moment, const std::optional<std::string>& labelType)
{
    // A missing, empty or "0" label type asks for all categories.
    if (!labelType || labelType->empty() || *labelType == "0")
        return true;
    return momentText(moment, "label_type") == *labelType;
}

}

MomentBoard::MomentBoard(Loader loader)
    : m_loader(std::move(loader))
{
}

// False while the fixture cannot be loaded. A failure is not remembered, so the next call tries
// again.
bool MomentBoard::ready()
{
    std::lock_guard lock(m_mutex);
    return loadLocked();
}

bool MomentBoard::loadLocked()
{
    if (m_loaded)
        return true;
    const auto fixture = m_loader ? m_loader() : std::nullopt;
    // Returns before the map is touched, so operations that ignore the result go on with what the
    // board already holds.
    if (!fixture || !fixture->is_object() || !fixture->contains("moments") || !fixture->at("moments").is_array())
        return false;
    for (const auto& moment : fixture->at("moments")) {
        const std::string pos = momentText(moment, "pos");
        // The map needs the position as its key and lookups need the id, so a moment lacking
        // either is left out. A repeated position replaces the earlier moment.
        if (!pos.empty() && !momentText(moment, "moment_id").empty())
            m_moments[pos] = moment;
    }
    m_loaded = true;
    return true;
}

// One step past the highest key: 1000 on an empty board, 6000 after 5000. New moments therefore
// sort last, which makes them the first in `list`.
std::string MomentBoard::nextPosLocked() const
{
    return momentPosText((m_moments.empty() ? 0 : momentNumber(m_moments.rbegin()->first)) + kPosStep);
}

// Searches one by one, since the map is keyed by position. The pointer is good only under the lock
// and until that moment is erased.
Json* MomentBoard::findLocked(const std::string& momentId)
{
    for (auto& [pos, moment] : m_moments) {
        if (momentText(moment, "moment_id") == momentId)
            return &moment;
    }
    return nullptr;
}

// Works on a copy and strips the list of readers, so a viewer learns only whether they are in it
// themselves.
Json MomentBoard::forViewer(const Json& moment, const std::string& viewer) const
{
    Json shown = moment;
    shown.erase(kReadBy);
    if (moment.contains(kReadBy) && moment.at(kReadBy).is_array() && !viewer.empty()) {
        const auto& readers = moment.at(kReadBy);
        if (std::find(readers.begin(), readers.end(), Json(viewer)) != readers.end())
            shown["already_read"] = "1";
    }
    // The check for an empty viewer keeps an unknown one from owning a moment whose creator is
    // empty too.
    shown["is_owner"] = !viewer.empty() && momentText(moment, "creator_id") == viewer ? "1" : "0";
    bool given = false;
    if (moment.contains("thumbups") && moment.at("thumbups").is_array()) {
        for (const auto& thumbup : moment.at("thumbups"))
            given = given || (!viewer.empty() && momentText(thumbup, "user_id") == viewer);
    }
    shown["already_thumbup"] = given ? "1" : "0";
    return shown;
}

// "add" holds a page of moments, newest first; "update" and "del" answer for the ids the query
// names, whatever its page size or category.
Json MomentBoard::list(const ListQuery& query)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    Json add = Json::array();
    Json update = Json::array();
    Json del = Json::array();
    const std::size_t limit = pageSize(query.count, kDefaultPage, kMostPerPage);
    for (auto it = m_moments.rbegin(); it != m_moments.rend() && add.size() < limit; ++it) {
        if (!momentInCategory(it->second, query.labelType) || !inViewersClass(it->second, query.viewerClass))
            continue;
        // Both bounds are exclusive: this one keeps positions below `minPos`, the next those above
        // `maxPos`. They are compared as text, so they need the keys' padding: with
        // "0000000005000", the moment at 5000 and newer ones are passed over.
        if (query.minPos && !query.minPos->empty() && it->first >= *query.minPos)
            continue;
        if (query.maxPos && !query.maxPos->empty() && it->first <= *query.maxPos)
            continue;
        add.push_back(forViewer(it->second, query.viewer));
    }
    // An id that is gone or belongs to another class is reported as deleted. The change marks are
    // not cleared here, so an edited moment is reported again by later calls.
    for (const auto& id : query.ids) {
        const Json* moment = findLocked(id);
        if (!moment || !inViewersClass(*moment, query.viewerClass))
            del.push_back(id);
        else if (m_changed.count(id))
            update.push_back(forViewer(*moment, query.viewer));
    }
    return Json{{"add", add}, {"update", update}, {"del", del}};
}

// Gives the same empty answer for an unknown moment and for one of another class.
std::optional<Json> MomentBoard::findOne(const std::string& momentId, const std::string& viewer,
    const std::optional<std::string>& viewerClass)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    const Json* moment = findLocked(momentId);
    if (!moment || !inViewersClass(*moment, viewerClass))
        return std::nullopt;
    return forViewer(*moment, viewer);
}

Json MomentBoard::publish(const Json& parameters, const AccessTokens::Person& poster, const std::string& posterClass)
{
    // Copies only chosen keys, so other parameters do not reach the board.
    Json moment = Json::object();
    for (const char* key : {"label_type", "content", "resource_type"})
        moment[key] = momentText(parameters, key);
    // Who posted is the poster's own record, whatever the parameters claim.
    moment["creator_display_name"] = poster.displayName;
    moment["creator_avatar"] = poster.avatar;
    moment["creator_role"] = poster.role;
    moment["creator_id"] = poster.id;
    // Without a class the key stays absent, which makes the moment the whole school's.
    if (!posterClass.empty())
        moment["class_id"] = posterClass;
    Json images = Json::array();
    if (parameters.contains("images") && parameters.at("images").is_array()) {
        for (const auto& entry : parameters.at("images"))
            images.push_back(momentText(entry, "path"));
    }
    moment["images"] = images;
    moment["thumbups"] = Json::array();
    // `add` takes the mutex itself, so it has to return before the lock below. Another thread may
    // remove the moment in between; the position is then empty.
    const std::string id = add(std::move(moment));
    std::lock_guard lock(m_mutex);
    const Json* stored = findLocked(id);
    return Json{{"moment_id", id}, {"pos", stored ? momentText(*stored, "pos") : std::string()}};
}

// Only the creator may remove a moment this way; an empty viewer is refused even if the creator is
// empty too.
bool MomentBoard::remove(const std::string& momentId, const std::string& viewer)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    const Json* moment = findLocked(momentId);
    if (!moment || viewer.empty() || momentText(*moment, "creator_id") != viewer)
        return false;
    // Erasing by the stored "pos" works because it equals the map key: `add` sets both alike and
    // `update` leaves "pos" alone.
    m_moments.erase(momentText(*moment, "pos"));
    return true;
}

// A second thumbup by the same person changes nothing: the moment comes back without an added
// entry.
std::optional<MomentBoard::Thumbup> MomentBoard::thumbup(const std::string& momentId, const AccessTokens::Person& giver,
    const std::string& giverClass)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    Json* moment = findLocked(momentId);
    if (!moment || !inViewersClass(*moment, giverClass))
        return std::nullopt;
    const std::string& user = giver.id;
    if (!moment->contains("thumbups") || !moment->at("thumbups").is_array())
        (*moment)["thumbups"] = Json::array();
    for (const auto& thumbup : moment->at("thumbups")) {
        if (momentText(thumbup, "user_id") == user)
            return Thumbup{*moment, std::nullopt};
    }
    // The counter also numbers new moments, so "t-1" may be followed by "m-new-2".
    Json added{{"thumbup_id", "t-" + std::to_string(m_nextId++)}, {"user_id", user},
        {"user_display_name", giver.displayName}, {"user_avatar", giver.avatar},
        {"created_at", momentNowMilliseconds()}};
    (*moment)["thumbups"].push_back(added);
    m_changed[momentId] = true;
    return Thumbup{*moment, std::move(added)};
}

bool MomentBoard::markRead(const std::string& momentId, const std::string& reader, const std::string& readerClass)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    Json* moment = findLocked(momentId);
    if (!moment || !inViewersClass(*moment, readerClass))
        return false;
    if (!moment->contains(kReadBy) || !moment->at(kReadBy).is_array())
        (*moment)[kReadBy] = Json::array();
    auto& readers = (*moment)[kReadBy];
    // Each reader is listed once, however often the receipt arrives.
    if (std::find(readers.begin(), readers.end(), Json(reader)) == readers.end())
        readers.push_back(reader);
    m_changed[momentId] = true;
    return true;
}

// Returns the id under which the moment was stored, which may differ from the one it came with. A
// value that is not an object is stored as an otherwise empty moment.
std::string MomentBoard::add(Json moment)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    if (!moment.is_object())
        moment = Json::object();
    std::string id = momentText(moment, "moment_id");
    // Keeps a given id that is free; otherwise it counts on until an unused "m-new-" id turns up.
    while (id.empty() || findLocked(id))
        id = "m-new-" + std::to_string(m_nextId++);
    const std::string pos = nextPosLocked();
    moment["moment_id"] = id;
    moment["pos"] = pos;
    if (momentText(moment, "created_at").empty())
        moment["created_at"] = momentNowMilliseconds();
    m_moments[pos] = std::move(moment);
    return id;
}

// Merges key by key: named keys are overwritten, the others stay.
bool MomentBoard::update(const Json& moment)
{
    const std::string id = momentText(moment, "moment_id");
    std::lock_guard lock(m_mutex);
    loadLocked();
    Json* stored = findLocked(id);
    if (!stored || !moment.is_object())
        return false;
    for (const auto& [key, value] : moment.items()) {
        // The position must go on matching the map key, or removal would look for the wrong entry.
        if (key != "pos")
            (*stored)[key] = value;
    }
    m_changed[id] = true;
    return true;
}

// Unlike `remove`, this asks for no viewer and removes whoever's moment it is.
bool MomentBoard::removeMoment(const std::string& momentId)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    const Json* moment = findLocked(momentId);
    if (!moment)
        return false;
    m_moments.erase(momentText(*moment, "pos"));
    return true;
}

// Tries the load first, so a first call counts the fixture's moments too.
std::size_t MomentBoard::size()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    return m_moments.size();
}

}
