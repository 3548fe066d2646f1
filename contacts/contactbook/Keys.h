#pragma once

#include "core/Keys.h"
#include "shell/ScreenKeys.h"

// Names of the contact book and of the teacher records it shares with the contacts tab:
// user-defaults keys and the screen's texts (the tables' names are the store's, core/store/StoreKeys.h).

#include "core/store/StoreKeys.h"

namespace vq {

// User-defaults keys, each followed by the child's id
inline constexpr const char* kUserDefaultStudentScorePrefix = "StudentScore_";
inline constexpr const char* kUserDefaultStudentHomContactPrefix = "QRMZ_StudentHomContact_";
// The teacher's order of the class's students
inline constexpr const char* kUserDefaultStudentListSortType = "KEY_HOME_STUDENTLIST_SORTTYPE";

// Stored push messages the contact book clears when it opens
inline constexpr const char* kPushServiceHomeContact = "3";
inline constexpr const char* kPushOperateHomeContactRecord = "2";

// Screen and nib names
inline constexpr const char* kCellHomeContactFirst = "HomeContactFirstTableViewCell";
inline constexpr const char* kCellHomeContactTag = "HomeContactTagTableViewCell";
inline constexpr const char* kCellComment = "ZQCommentTableViewCell";
inline constexpr const char* kNibHeadDateView = "HeadDateView";
inline constexpr const char* kNibTagView = "TagView";

// Texts
inline constexpr const char* kHomeContactTitleFormat = "%s的行为发展报告";
inline constexpr const char* kHomeContactPageName = "行为发展报告页";
inline constexpr const char* kRecordTimeSuffix = " 发布";
inline constexpr const char* kCommentButtonTitle = "点评";
inline constexpr const char* kTagCountSuffix = "项";
inline constexpr const char* kTagCountTextSuffix = "项有进步";
inline constexpr const char* kMeasureSample = "高度";
inline constexpr const char* kLineSample = "文字";
inline constexpr const char* kSheetCancel = "取消";
inline constexpr const char* kSheetDelete = "删除";
inline constexpr const char* kTextSyncLoading = "加载中...";
inline constexpr const char* kTextSyncFailed = "亲,请求失败请稍候重试";

// Archive keys of a student's score (the model's own field names)
inline constexpr const char* kArchiveStudentId = "student_id";
inline constexpr const char* kArchiveStudentScore = "student_score";
inline constexpr const char* kArchiveStudentInfo = "studentInfo";
inline constexpr const char* kArchiveIsChangedScore = "isChangedScore";

// Images
inline constexpr const char* kImageSending = "loading";
inline constexpr const char* kImageResend = "chongxinjiazai";

}
