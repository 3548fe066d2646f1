#pragma once

#include "core/session/StudentInfoModel.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// One comment under a contact-book record.
struct HomeContactTagCommentModel {
    std::optional<std::string> comment_id;
    std::optional<std::string> content;
    std::optional<std::string> creator_id;
    std::optional<std::string> creator_display_name;
    std::optional<std::string> creator_avatar;
    std::optional<std::string> created_at; // epoch milliseconds
    std::optional<std::string> reply_to_user_id;
    std::optional<std::string> reply_to_user_name;
    std::optional<std::string> reply_to_contact_id;
    std::optional<std::string> send_status; // "1" sending, "2" failed

    VQ_JSON_FIELDS(HomeContactTagCommentModel, comment_id, content, creator_id, creator_display_name, creator_avatar,
        created_at, reply_to_user_id, reply_to_user_name, reply_to_contact_id, send_status)
};

// One teacher record of the contact book. An absent `comments` differs from an empty one: the
// record cell hides the comment list only for the first.
struct HomeContact {
    std::optional<std::string> _id;
    std::optional<std::string> is_record;
    std::optional<std::string> behaviour_type; // "1" to "5"
    std::optional<std::string> user_id;
    std::optional<std::string> user_display_name;
    std::optional<std::string> user_avatar;
    std::optional<std::string> created_date;
    std::optional<std::string> created_time;
    std::optional<std::string> content;
    std::optional<std::vector<HomeContactTagCommentModel>> comments;

    static HomeContact initWithheadImage(std::optional<std::string> headImage, std::optional<std::string> teachName,
        std::optional<std::string> content, std::optional<std::string> creatDate, std::optional<std::string> isPerson);

    VQ_JSON_FIELDS(HomeContact, _id, is_record, behaviour_type, user_id, user_display_name, user_avatar, created_date,
        created_time, content, comments)
};

// One day of records, in display order.
struct HomeContactArrayModel {
    std::string setiontime; // "yyyy-MM-dd"
    std::vector<HomeContact> setionArray;
};

// One entry of the behaviour summary; read by position (entry i is category i).
struct Tagmodel {
    std::optional<std::string> color;
    std::optional<std::string> tagText;
    std::optional<std::string> precent;
    std::optional<std::string> count;
    std::optional<std::string> tag_name;

    static Tagmodel initWithColor(std::string color, std::string tagText, std::string count);
    // "<tagText><count>项有进步", always worked out.
    std::string tagCountText() const;
};

// The child's behaviour summary. `studentInfoModel` is never filled by the parent's reads.
struct HomeContactScoreModel {
    std::optional<std::string> student_id;
    std::vector<Tagmodel> tags;
    std::optional<StudentInfoModel> studentInfoModel;
};

// One teacher of the child's class.
struct LeaderAddressBookModel {
    std::optional<std::string> user_id;
    std::optional<std::string> phone;
    std::optional<std::string> user_display_name;
    std::optional<std::string> user_avatar;

    VQ_JSON_FIELDS(LeaderAddressBookModel, user_id, phone, user_display_name, user_avatar)
};

}
