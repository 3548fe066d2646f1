/*
 * Holds the table and file names of the local databases as constants shared by all includers. The
 * texts name tables and files on disk, so a changed one points at a different table or file while
 * the rows already saved stay under the old name.
 */
#pragma once

namespace vq {

// Table names of the per-user object tables.
inline constexpr const char* kTableDefault = "qrmz_vxq_teacher";
inline constexpr const char* kTableParentInfo = "parentInfo";
inline constexpr const char* kTableTeacherInfo = "teacherInfo";
inline constexpr const char* kTablePushMessage = "PushMessage_Table";
inline constexpr const char* kTableSendClassnews = "table_sendClassnews";
inline constexpr const char* kTableEquipment = "Equipment_Table";
inline constexpr const char* kTableClassNews = "Class_News_Model";
inline constexpr const char* kTableFamilyActive = "FamilyActive";
inline constexpr const char* kTableTeacherAddress = "TeacherAddress";
inline constexpr const char* kTableHomeContactPrefix = "HomeContact_Table";
inline constexpr const char* kTableCollection = "Collection_Table";
inline constexpr const char* kTableAttentLeave = "Attent_Leave_Table";
inline constexpr const char* kTableStudentInfo = "studentInofo";

// Database files in the documents folder.
inline constexpr const char* kDatabaseFallbackFile = "vxq.sqlite";
// Appended to the user id, so id "42" gives "42.sqlite".
inline constexpr const char* kDatabaseFileSuffix = ".sqlite";
inline constexpr const char* kLegacyDatabaseFile = "DB.sqlite";

}
