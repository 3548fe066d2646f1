/*
 * Turns the teacher-side records into archived bytes and back, with a JSON object as the step
 * between. ChildTag and TagViewModel go through their mapped fields in both directions, while
 * StudentScore reads and writes its keys by hand because its field mapping differs from what the
 * archive stores. Reading starts with one shared check that refuses anything but an object.
 */
#include "contacts/contactbook/Keys.h"
#include "contacts/contactbook/TeacherSideModels.h"
#include "core/store/ObjectArchive.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

// The archived object, or none when the bytes are no archive of an object.
std::optional<platform::Json> teacherSideArchivedObject(const Blob& bytes)
{
    auto object = ObjectArchive::unarchive(bytes);
    if (!object || !object->is_object())
        return std::nullopt;
    return object;
}

// For models whose field names are their keys.
template <class Model>
std::optional<Model> teacherSideModelFromArchive(const Blob& bytes)
{
    const auto object = teacherSideArchivedObject(bytes);
    if (!object)
        return std::nullopt;
    return platform::json::mapObject<Model>(*object);
}

}

std::optional<Blob> StudentScore::archivedData() const
{
    // A key is written just for a field that holds a value, so a score with only student_id "7" is
    // stored as that id plus isChangedScore. The keys must stay the same as those read in
    // unarchiveWithData.
    auto object = platform::Json::object();
    if (student_id)
        object[kArchiveStudentId] = *student_id;
    if (student_score)
        object[kArchiveStudentScore] = *student_score;
    if (studentInfo)
        object[kArchiveStudentInfo] = platform::json::keyValues(*studentInfo);
    object[kArchiveIsChangedScore] = isChangedScore;
    return ObjectArchive::archive(object);
}

std::optional<StudentScore> StudentScore::unarchiveWithData(const Blob& bytes)
{
    const auto object = teacherSideArchivedObject(bytes);
    if (!object)
        return std::nullopt;
    StudentScore score;
    score.student_id = platform::json::memberText(*object, kArchiveStudentId);
    score.student_score = platform::json::memberText(*object, kArchiveStudentScore);
    score.studentInfo = platform::json::mapMember<StudentInfoModel>(*object, kArchiveStudentInfo);
    // When the flag can't be mapped the score counts as unchanged, because the field has no absent
    // state.
    score.isChangedScore = platform::json::mapMember<bool>(*object, kArchiveIsChangedScore).value_or(false);
    return score;
}

std::optional<Blob> ChildTag::archivedData() const
{
    return ObjectArchive::archive(platform::json::keyValues(*this));
}

std::optional<ChildTag> ChildTag::unarchiveWithData(const Blob& bytes)
{
    return teacherSideModelFromArchive<ChildTag>(bytes);
}

std::optional<Blob> TagViewModel::archivedData() const
{
    return ObjectArchive::archive(platform::json::keyValues(*this));
}

std::optional<TagViewModel> TagViewModel::unarchiveWithData(const Blob& bytes)
{
    return teacherSideModelFromArchive<TagViewModel>(bytes);
}

}
