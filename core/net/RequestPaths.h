/*
 * Names the application server's paths and the numeric method codes passed along with them.
 * RequestMethod joins a path to the configured endpoint without adding a separator, so each one
 * starts with a slash, and an endpoint ending in a slash would produce two. The method code
 * travels separately, so one path can serve several operations.
 */
#pragma once

// Every path the application server answers, appended as they are to `api_endpoint`.
// The device path fills two slots: the list, removal and the binding.

namespace vq {

inline constexpr const char* kPathStudents = "/vq/common/students";
inline constexpr const char* kPathDevice = "/vq/common/device";
// Spelled out again, not derived from kPathDevice: if the path changes, both constants have to be
// edited.
inline constexpr const char* kPathDeviceBinding = "/vq/common/device";
inline constexpr const char* kPathConfigInfo = "/vq/common/config_info";
inline constexpr const char* kPathDynamicConfigInfo = "/vq/dynamic_config_info";
inline constexpr const char* kPathLogin = "/vq/login";
inline constexpr const char* kPathTeacherInfo = "/vq/common/teacher_info";
inline constexpr const char* kPathParentInfo = "/vq/common/parent_info";
inline constexpr const char* kPathMoments = "/vq/moments";
// The capital O is sent as written. The four longer moments paths repeat "/vq/moments" in full, so
// a change to kPathMoments does not carry over to them.
inline constexpr const char* kPathMomentsFindOne = "/vq/moments/findOne";
inline constexpr const char* kPathMomentsThumbups = "/vq/moments/thumbups";
inline constexpr const char* kPathMomentsReceipts = "/vq/moments/receipts";
inline constexpr const char* kPathMomentsImage = "/vq/moments/img";
inline constexpr const char* kPathAttendances = "/vq/attendances";
inline constexpr const char* kPathAttendanceVacations = "/vq/attendances/vacations";
inline constexpr const char* kPathParentAttendances = "/vq/parent_attendances";
inline constexpr const char* kPathLeaveAttendance = "/vq/leave_attendance";
inline constexpr const char* kPathTeacherHomeContacts = "/vq/teacher_home_contacts";
inline constexpr const char* kPathStudentHomeContact = "/vq/student_home_contact";
inline constexpr const char* kPathHomeContacts = "/vq/home_contacts";
inline constexpr const char* kPathTags = "/vq/tags";
inline constexpr const char* kPathCollections = "/vq/collections";
inline constexpr const char* kPathFamilyActivities = "/vq/familyactivities";
inline constexpr const char* kPathFamilyActivityView = "/vq/familyactivities/view";
inline constexpr const char* kPathFamilyActivityHomework = "/vq/familyactivities/homework";
inline constexpr const char* kPathSchoolTeachers = "/vq/common/school_teachers";
inline constexpr const char* kPathTeachers = "/vq/common/teachers";
// One of three password paths, with "/vq/password" and "/vq/register/password"; they differ only
// in the middle part, so check which one a caller means before swapping them.
inline constexpr const char* kPathCommonPassword = "/vq/common/password";
inline constexpr const char* kPathStudentAvatar = "/vq/common/student/avatar";
inline constexpr const char* kPathSchoolMail = "/vq/schoolmail";
inline constexpr const char* kPathPicture = "/vq/picture";
inline constexpr const char* kPathSms = "/vq/sms";
inline constexpr const char* kPathPhone = "/vq/phone";
inline constexpr const char* kPathPassword = "/vq/password";
inline constexpr const char* kPathHealthyToday = "/vq/common/healthy/today";
inline constexpr const char* kPathHealthyStatistics = "/vq/common/healthy/statistics";
inline constexpr const char* kPathRegisterPassword = "/vq/register/password";
inline constexpr const char* kPathRegisterSms = "/vq/register/sms";
inline constexpr const char* kPathRegisterAddUser = "/vq/register/add_user";
inline constexpr const char* kPathVideoMonitors = "/vq/video_monitors";
inline constexpr const char* kPathSafeCarStudent = "/vq/safecar/student";
inline constexpr const char* kPathSafeCarUpdateInfo = "/vq/safecar/student/update_info";

// Method codes of the request engine.
inline constexpr int kGet = 0;
// POST and PUT also decide the form of an enciphered body: RequestMethod writes JSON for these two
// and "k=v" text otherwise.
inline constexpr int kPost = 1;
inline constexpr int kPut = 2;
// The highest code the transport accepts; a request with a code outside 0 to 3 gets no callback at
// all.
inline constexpr int kDelete = 3;

}
