#pragma once

#include "core/net/RequestBaseInterface.h"
#include "core/net/RequestBaseResult.h"
#include "core/session/StudentInfoModel.h"
#include "core/store/SqlValue.h"
#include "platform/json/Json.h"

#include <optional>
#include <string>
#include <vector>

// The records of the teacher's side of the contact book. No screen of the parents' client uses
// them; they complete the business class.
namespace vq {

// Writing one contact-book record for some students.
struct PutContactTagInterface : RequestBaseInterface {
    std::optional<std::string> is_class;
    std::optional<std::vector<std::string>> students;
    std::optional<std::string> behaviour_type;
    std::optional<std::string> parent_tag_id;
    std::optional<std::string> parent_tag_name;
    std::optional<std::string> tag_id;
    std::optional<std::string> tag_name;
    std::optional<std::string> score;

    VQ_JSON_FIELDS_DERIVED(PutContactTagInterface, RequestBaseInterface, is_class, students, behaviour_type,
        parent_tag_id, parent_tag_name, tag_id, tag_name, score)
};

// One student's score. `studentInfo` is the student's record (its `studentname` orders the list
// by name).
struct StudentScore {
    std::optional<std::string> student_id;
    std::optional<std::string> student_score;
    std::optional<StudentInfoModel> studentInfo;
    bool isChangedScore = false;

    VQ_JSON_FIELDS(StudentScore, student_id, (student_score, "score"), studentInfo)

    // The archive keeps every field under its own name ("student_score", not the reply's "score",
    // and "isChangedScore", which no reply carries). None when the bytes are no archive of a score.
    std::optional<Blob> archivedData() const;
    static std::optional<StudentScore> unarchiveWithData(const Blob& bytes);
};

// The reply of the class read: its status and the students of `data`.
struct HomeStudentListModel : RequestBaseResult {
    std::vector<StudentScore> studentList;

    VQ_JSON_FIELDS_DERIVED(HomeStudentListModel, RequestBaseResult, (studentList, "data"))
};

// One behaviour tag; its colour follows its type.
struct ChildTag {
    std::optional<std::string> type;
    std::optional<std::string> tag_id;
    std::optional<std::string> tag_name;
    std::optional<std::string> parent_tag_id;
    std::optional<std::string> parent_tag_name;

    // Type 1 "#48c7ae", 2 "#99dc58", 3 "#c1dc0e", 4 "#6ec96a", any other "#ff8f6d".
    std::string labelColor() const;

    VQ_JSON_FIELDS(ChildTag, type, tag_id, tag_name, parent_tag_id, parent_tag_name)

    // Archived field by field under the names above; the colour is worked out again on reading.
    std::optional<Blob> archivedData() const;
    static std::optional<ChildTag> unarchiveWithData(const Blob& bytes);
};

// A group of behaviour tags.
struct TagViewModel {
    std::optional<std::string> type;
    std::optional<std::string> parent_tag_id;
    std::optional<std::string> parent_tag_name;
    std::vector<ChildTag> childTagsArr;

    VQ_JSON_FIELDS(TagViewModel, type, parent_tag_id, parent_tag_name, childTagsArr)

    // Archived field by field under the names above, its tags each as a whole.
    std::optional<Blob> archivedData() const;
    static std::optional<TagViewModel> unarchiveWithData(const Blob& bytes);

    // The groups of a "/vq/tags" `data` array; each tag takes its group's type and parent.
    static std::vector<TagViewModel> tagParentWithTag(const platform::ParsedJson& data);
    // The groups archived in "tag.archive" of the documents folder; none without the file.
    static std::optional<std::vector<TagViewModel>> tagArr();
};

}
