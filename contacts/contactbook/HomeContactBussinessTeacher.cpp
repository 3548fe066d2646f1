/*
 * Sends the teacher side's requests and turns their replies into models, and orders or totals a
 * class's scores. The requests write no cache; each hands its result to the callback. Sorting
 * works on copies and leaves the caller's list alone: `sortStudentList` picks the order from a
 * user default, and the score sorts and the class total read a score through the same helper, so
 * they agree on what a text is worth.
 */
#include "contacts/contactbook/HomeContactBussiness.h"

#include "contacts/contactbook/Keys.h"
#include "core/config/PlistJson.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestMethod.h"
#include "core/net/RequestPaths.h"
#include "core/util/Helpers.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Pinyin.h"
#include "platform/foundation/Sandbox.h"
#include "platform/json/JsonMapper.h"

#include <algorithm>

namespace vq {

namespace {

constexpr const char* kTagArchiveFile = "tag.archive";
constexpr long kSortByName = 1111;
constexpr long kSortByScoreAscending = 1112;
constexpr long kSortByScoreDescending = 1113;

// A missing score is read as empty text and so counts 0, in the sorts as in the sum; "12 points"
// counts 12.
long studentScoreValue(const StudentScore& student)
{
    // A text's integer value: its leading integer, 0 without one.
    return long(platform::Value(student.student_score.value_or("")).asInt());
}

// Names are compared by their pinyin, since comparing Chinese text by its bytes would not give an
// alphabetical order. A student without info or name gets an empty key and sorts to the front.
std::string studentNameKey(const StudentScore& student)
{
    if (!student.studentInfo)
        return {};
    return platform::pinyinOf(student.studentInfo->studentname.value_or(""));
}

// The `data` array of a reply, or an empty array.
platform::ParsedJson teacherSideData(const RequestMethod::Reply& reply)
{
    // A missing member and one of another type are treated alike, so callers can go on without a
    // check and report an empty list instead of a failure.
    if (auto data = platform::json::mapMember<platform::ParsedJson>(reply, "data"); data && data->is_array())
        return *data;
    return platform::ParsedJson::array();
}

}

// The type arrives as text: "3" gives "#c1dc0e". A missing type reads as 0 and takes the default
// colour, as does each number outside 1 to 4.
std::string ChildTag::labelColor() const
{
    switch (platform::Value(type.value_or("")).asInt()) {
    case 1:
        return "#48c7ae";
    case 2:
        return "#99dc58";
    case 3:
        return "#c1dc0e";
    case 4:
        return "#6ec96a";
    default:
        return "#ff8f6d";
    }
}

// Turns the two-level tag tree into groups with their children. Elements that are no objects are
// skipped, while a group without `child_tags` is kept with an empty list.
std::vector<TagViewModel> TagViewModel::tagParentWithTag(const platform::ParsedJson& data)
{
    std::vector<TagViewModel> groups;
    if (!data.is_array())
        return groups;
    for (const auto& element : data) {
        if (!element.is_object())
            continue;
        TagViewModel group;
        group.type = platform::json::memberText(element, "type");
        group.parent_tag_id = platform::json::memberText(element, "parent_tag_id");
        group.parent_tag_name = platform::json::memberText(element, "parent_tag_name");
        const auto children = platform::json::mapMember<platform::ParsedJson>(element, "child_tags");
        if (children && children->is_array()) {
            for (const auto& child : *children) {
                if (!child.is_object())
                    continue;
                ChildTag tag;
                tag.tag_id = platform::json::memberText(child, "tag_id");
                tag.tag_name = platform::json::memberText(child, "tag_name");
                // The group's type and parent fields are copied into each child, so a child can be
                // used away from its group; `labelColor` for one needs the type.
                tag.type = group.type;
                tag.parent_tag_name = group.parent_tag_name;
                tag.parent_tag_id = group.parent_tag_id;
                group.childTagsArr.push_back(std::move(tag));
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// No value means that no archive could be read, which a caller can tell apart from an archive
// holding an empty list.
std::optional<std::vector<TagViewModel>> TagViewModel::tagArr()
{
    const auto archived = platform::KeyedArchive::unarchiveObjectWithFile(platform::Sandbox::documents() / kTagArchiveFile);
    if (!archived)
        return std::nullopt;
    // The archive holds property list values, so they become JSON first and can then go through
    // the same mapper as a reply.
    return platform::json::mapList<TagViewModel>(PlistJson::toJson(*archived));
}

void HomeContactBussiness::getTagFromServer(const HomeContactInterface& interface,
    Success<std::vector<TagViewModel>> success, Failure failure)
{
    RequestMethod::request(kPathTags, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            if (success)
                success(TagViewModel::tagParentWithTag(teacherSideData(reply)));
        },
        std::move(failure));
}

void HomeContactBussiness::getleaderAddressFromServer(const HomeContactInterface& interface, Success<Teachers> success,
    Failure failure)
{
    RequestMethod::request(kPathSchoolTeachers, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            if (success)
                success(platform::json::mapList<LeaderAddressBookModel>(teacherSideData(reply)));
        },
        std::move(failure));
}

void HomeContactBussiness::getWholeClassContactFromServer(const HomeContactInterface& interface,
    Success<std::vector<StudentScore>> success, Failure failure)
{
    RequestMethod::request(kPathTeacherHomeContacts, kGet, keyValuesOf(interface),
        [success = std::move(success)](const RequestMethod::Reply& reply) {
            // Mapped from the whole reply, not from its `data` member as in the two reads above;
            // the model itself finds the list.
            if (success)
                success(platform::json::mapObject<HomeStudentListModel>(reply).studentList);
        },
        std::move(failure));
}

void HomeContactBussiness::putContactTagToServer(const PutContactTagInterface& interface,
    Success<RequestBaseResult> success, Failure failure)
{
    // Shares its path with the delete below and with the parent's read of the contact book; only
    // the verb tells them apart. The type argument makes the engine hand over a decoded result.
    RequestMethod::requestDecClass<RequestBaseResult>(kPathHomeContacts, kPut, keyValuesOf(interface),
        std::move(success), std::move(failure));
}

void HomeContactBussiness::deleteStudentScoreFromServer(const HomeContactInterface& interface,
    Success<platform::ParsedJson> success, Failure failure)
{
    // The reply goes to the caller undecoded, so the callback has to check its shape.
    RequestMethod::request(kPathHomeContacts, kDelete, keyValuesOf(interface), std::move(success), std::move(failure));
}

std::vector<StudentScore> HomeContactBussiness::sortStudentList(const std::vector<StudentScore>& list)
{
    // 0 stands for "never chosen": it is the start value when nothing is stored, and a stored 0 is
    // treated the same way.
    long sortType = 0;
    if (const auto stored = userDefaultForKey(kUserDefaultStudentListSortType))
        sortType = long(stored->asInt());
    if (sortType == 0)
        sortType = kSortByName;
    switch (sortType) {
    case kSortByName:
        return sortByName(list);
    case kSortByScoreAscending:
        return sortByScoreASC(list);
    case kSortByScoreDescending:
        return sortByScoreDESC(list);
    // An unknown sort type shows no students at all, so a new one needs its own case here before
    // it is stored.
    default:
        return {};
    }
}

// The key is worked out once for each student and carried along, as the sort would otherwise
// convert names at each comparison.
std::vector<StudentScore> HomeContactBussiness::sortByName(const std::vector<StudentScore>& list)
{
    std::vector<std::pair<std::string, StudentScore>> keyed;
    for (const auto& student : list)
        keyed.emplace_back(studentNameKey(student), student);
    // Compares the keys only; students with equal keys stay in the order they came in.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<StudentScore> sorted;
    for (auto& entry : keyed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

// Stable, so students with equal scores keep their given order.
std::vector<StudentScore> HomeContactBussiness::sortByScoreASC(const std::vector<StudentScore>& list)
{
    auto sorted = list;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const StudentScore& a, const StudentScore& b) { return studentScoreValue(a) < studentScoreValue(b); });
    return sorted;
}

std::vector<StudentScore> HomeContactBussiness::sortByScoreDESC(const std::vector<StudentScore>& list)
{
    // Reversing also turns ties around: A 5, B 3, C 5 sorts ascending to B, A, C and comes out
    // here as C, A, B.
    auto sorted = sortByScoreASC(list);
    std::reverse(sorted.begin(), sorted.end());
    return sorted;
}

// Scores of "3", "4" and a missing one add up to 7; an empty list gives 0.
long HomeContactBussiness::countWholeClassScore(const std::vector<StudentScore>& list)
{
    long sum = 0;
    for (const auto& student : list)
        sum += studentScoreValue(student);
    return sum;
}

}
