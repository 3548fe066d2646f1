/*
 * Reads a child's behaviour summary, the contact book's days and the class teachers, from the
 * server or from what an earlier reply left on the device. Each server read writes its cache
 * before it calls `success`; the two cache reads build the same models from it. A child's contact
 * book is kept in two parts that belong together: the records as table rows marked with their day,
 * and a separate list of days that decides which sections exist and in what order.
 */
#include "contacts/contactbook/HomeContactBussiness.h"

#include "contacts/contactbook/HomeContactCaches.h"
#include "contacts/contactbook/Keys.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/store/XGRKTBTool.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

using ParsedJson = platform::ParsedJson;

// Gives a pointer into `object`, not a copy, so it may only be used while the reply is alive. Null
// means no object or no such member; a member holding JSON null still gives a pointer, which is
// why callers test the type as well.
const ParsedJson* replyMember(const ParsedJson& object, const char* name)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// The summary entries of a tags array: `tag_name` as the text, `score` as the count.
template <class J>
std::vector<Tagmodel> summaryTagsOf(const J& tags)
{
    // Shared by the server's tags and the cached ones, which have different JSON types. Order is
    // kept, because the summary cell reads entries by position.
    std::vector<Tagmodel> list;
    if (!tags.is_array())
        return list;
    for (const auto& element : tags) {
        Tagmodel tag;
        tag.tagText = platform::json::memberText(element, "tag_name");
        tag.count = platform::json::memberText(element, "score");
        list.push_back(std::move(tag));
    }
    return list;
}

// Writes nothing when the child's id cannot name a table or the record has no `_id`. Such a record
// still appears in the section handed to the caller, but not in a later cache read.
void storeHomeContactRecord(const ParsedJson& record, const std::string& day, const std::optional<std::string>& table)
{
    const auto id = platform::json::memberText(record, "_id");
    if (!table || !id)
        return;
    XGRKTBTool::sharedRKTBManager().insertDBwithId(id, day, id, platform::Json(record), *table);
}

}

void HomeContactBussiness::getOneStudentScoreFromServer(const HomeContactInterface& interface,
    Success<HomeContactScoreModel> success, Failure failure)
{
    // The child's id is copied into the callback, because `interface` is only a reference and may
    // be gone when the reply arrives.
    RequestMethod::request(kPathStudentHomeContact, kGet, keyValuesOf(interface),
        [studentId = interface.student_id, success = std::move(success)](const RequestMethod::Reply& reply) {
            HomeContactScoreModel score;
            const ParsedJson* data = replyMember(reply, "data");
            const ParsedJson* tags = data ? replyMember(*data, "tags") : nullptr;
            if (data)
                score.student_id = platform::json::memberText(*data, "student_id");
            if (tags)
                score.tags = summaryTagsOf(*tags);
            // Runs without tags too: a null pointer clears the stored ones, so a child whose
            // summary has gone does not keep the old one.
            HomeContactCaches::saveScoreTags(studentId, tags);
            if (success)
                success(score);
        },
        std::move(failure));
}

void HomeContactBussiness::getOneStudentScoreFromDB(const HomeContactInterface& interface,
    Success<HomeContactScoreModel> success, Failure)
{
    // Only the tags are cached, so `student_id` stays unset here, unlike in the server's answer.
    HomeContactScoreModel score;
    score.tags = summaryTagsOf(HomeContactCaches::scoreTags(interface.student_id));
    if (success)
        success(score);
}

void HomeContactBussiness::getOneStudentHomContactFromServer(const HomeContactInterface& interface,
    Success<Sections> success, Failure failure)
{
    RequestMethod::request(kPathHomeContacts, kGet, keyValuesOf(interface),
        [studentId = interface.student_id, success = std::move(success)](const RequestMethod::Reply& reply) {
            const auto table = HomeContactCaches::recordsTable(studentId);
            Sections sections;
            std::vector<std::string> days;
            const ParsedJson* data = replyMember(reply, "data");
            // `data` is an array of objects whose keys are days: [{"d1": [r1, r2]}, {"d2": [r3]}]
            // gives two sections, d1 with two records and d2 with one. Anything but an array gives
            // no sections.
            if (data && data->is_array()) {
                for (const auto& element : *data) {
                    if (!element.is_object())
                        continue;
                    for (const auto& [day, records] : element.items()) {
                        HomeContactArrayModel section;
                        section.setiontime = day;
                        section.setionArray = platform::json::mapList<HomeContact>(records);
                        if (records.is_array())
                            for (const auto& record : records)
                                if (record.is_object())
                                    storeHomeContactRecord(record, day, table);
                        sections.push_back(std::move(section));
                        days.push_back(day);
                    }
                }
            }
            // Saved for an empty reply as well. The records table is not emptied here, so it is
            // the empty day list that makes the cache read return no sections.
            HomeContactCaches::saveDayList(studentId, days);
            if (success)
                success(sections);
        },
        std::move(failure));
}

void HomeContactBussiness::getOneStudentHomContactFromDB(const HomeContactInterface& interface,
    Success<Sections> success, Failure)
{
    Sections sections;
    std::vector<QRMZKeyValueItem> rows;
    // Without a usable table `rows` stays empty, and the saved days still come back as sections
    // without records.
    if (const auto table = HomeContactCaches::recordsTable(interface.student_id))
        rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(*table).value_or(std::vector<QRMZKeyValueItem>{});
    // The day list leads and the rows are matched to it by `type`: a row whose day is not listed
    // is left out, and a listed day without rows gives an empty section.
    for (const auto& day : HomeContactCaches::dayList(interface.student_id)) {
        HomeContactArrayModel section;
        section.setiontime = day;
        for (const auto& row : rows)
            if (row.type == day && row.itemResult && row.itemResult->is_object())
                section.setionArray.push_back(platform::json::mapObject<HomeContact>(*row.itemResult));
        sections.push_back(std::move(section));
    }
    if (success)
        success(sections);
}

void HomeContactBussiness::getTeacherAddressFromServer(const LeaderAddressInterface& interface,
    Success<Teachers> success, Failure failure)
{
    RequestMethod::request(kPathTeachers, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            auto& store = XGRKTBTool::sharedRKTBManager();
            // Emptied before the reply is looked at, so teachers no longer listed disappear, and a
            // reply without a `data` array leaves the table empty.
            store.deleteAllObjfromTable(kTableTeacherAddress);
            Teachers teachers;
            std::vector<XGRKTBTool::Row> rows;
            const ParsedJson* data = replyMember(reply, "data");
            if (data && data->is_array()) {
                for (const auto& teacher : *data) {
                    if (!teacher.is_object())
                        continue;
                    teachers.push_back(platform::json::mapObject<LeaderAddressBookModel>(teacher));
                    // A reference into the last element, good only until the next push_back. A
                    // teacher without `user_id` is returned to the caller but gets no row, as the
                    // id is the row's key.
                    const auto& id = teachers.back().user_id;
                    if (id)
                        rows.push_back({ id, platform::Json(teacher), std::nullopt, id, std::nullopt, std::nullopt,
                            std::nullopt, std::nullopt });
                }
            }
            store.insertRows(rows, 0, std::string(kTableTeacherAddress));
            if (success)
                success(teachers);
        },
        std::move(failure));
}

}
