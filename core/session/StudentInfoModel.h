#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One student of the class, read from the student table's dictionaries and from the server's
// `studentInfo` objects; the attendance and contact-book records of the teacher's side carry it.
struct StudentInfoModel {
    std::optional<std::string> studentid;
    std::optional<std::string> studentname;
    std::optional<std::string> birthday;
    std::optional<std::string> headimg;
    std::optional<std::string> phoneNumber;
    bool selected = false;

    VQ_JSON_FIELDS(StudentInfoModel, (studentid, "user_id"), (studentname, "user_display_name"), birthday,
        (headimg, "user_avatar"), (phoneNumber, "phone"), selected)
};

}
