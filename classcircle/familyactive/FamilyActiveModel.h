#pragma once

#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// A course page linked to a family activity.
struct FamilyActiveCourse {
    std::optional<std::string> course_id;
    std::optional<std::string> title;
    std::optional<std::string> url;

    VQ_JSON_FIELDS(FamilyActiveCourse, (course_id, "id"), title, url)
};

// One hand-in of homework: photos by image id, who handed it in and when.
struct Homework {
    std::optional<std::string> _id;
    std::optional<std::string> content;
    std::optional<std::vector<std::string>> images;
    std::optional<std::string> resource_type;
    std::optional<platform::Json> video;
    std::optional<std::string> complete_no;
    std::optional<std::string> is_view;
    std::optional<std::string> user_id;
    std::optional<std::string> user_display_name;
    std::optional<std::string> user_avatar;
    // Epoch milliseconds as text.
    std::optional<std::string> created_at;

    VQ_JSON_FIELDS(Homework, _id, content, images, resource_type, video, complete_no, is_view, user_id,
        user_display_name, user_avatar, created_at)
};

// One entry of the family-activity list: an activity ("1") or a course ("2").
struct FamilyActiveModel {
    std::optional<std::string> _id;
    std::optional<std::string> content;
    std::optional<std::vector<FamilyActiveCourse>> courses;
    std::optional<std::string> type;
    std::optional<std::string> status;
    std::optional<std::string> complete_no;
    std::optional<std::string> is_view;
    // Empty or missing: not done yet.
    std::optional<std::vector<Homework>> homeworks;
    std::optional<std::string> user_avatar;
    std::optional<std::string> created_at;
    std::optional<std::string> creator_id;
    // The paging cursor and the date the screens show.
    std::optional<std::string> updated_at;

    VQ_JSON_FIELDS(FamilyActiveModel, _id, content, courses, type, status, complete_no, is_view, homeworks,
        user_avatar, created_at, creator_id, updated_at)

    // The entry's type by integer value; 0 when it does not read.
    int typeValue() const;
    bool hasCourse() const { return courses && !courses->empty(); }
    bool hasHomework() const { return homeworks && !homeworks->empty(); }
};

}
