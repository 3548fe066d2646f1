#pragma once

#include "platform/ui/ScreenKey.h"
#include "kit/TopBars.h"

// Names and texts of the family activities: the table, the screens, reuse identifiers, images
// and what the screens say.

// The table "FamilyActive" is named with the store's tables (core/store/StoreKeys.h).

namespace vq {

// Screens reached by name (the mine tab, the class-circle cells).
inline constexpr platform::ui::ScreenKey kScreenFamilyActiveDetail{"FamilyActiveDetailTableViewController"};

// Entry types, compared by integer value.
inline constexpr int kFamilyActiveTypeActivity = 1;
inline constexpr int kFamilyActiveTypeCourse = 2;

// Hand-in values.
inline constexpr const char* kResourceTypePhotos = "0";
inline constexpr const char* kSyncToMomentOn = "0";
inline constexpr const char* kSyncToMomentOff = "1";

// The stored push messages that announce new family activities.
inline constexpr const char* kPushServiceFamilyActive = "4";
inline constexpr const char* kPushOperateFamilyActive = "1";

// Page names of the usage analytics.
inline constexpr const char* kPageFamilyActiveList = "家庭活动列表页";
inline constexpr const char* kPageFamilyActiveDetail = "家庭活动详情页";

// Reuse identifiers.
inline constexpr const char* kCellFamilyActive = "FamilyActiveTableViewCell";
inline constexpr const char* kCellFamilySource = "FamilySourceTableViewCell";
inline constexpr const char* kCellFamilyActiveTitle = "FamilyActiveTitleTableViewCell";
inline constexpr const char* kCellFinishing = "FinishingTableViewCell";
inline constexpr const char* kCellHomeWorks = "HomeWorksTableViewCell";
inline constexpr const char* kCellFamilyActivePlain = "FamilyActivePlainTableViewCell";

// Images.
inline constexpr const char* kImageLink = "link";
inline constexpr const char* kImageTypeMark = "familyActive_defalt";
inline constexpr const char* kImageDone = "star_select";
inline constexpr const char* kImageWaiting = "star_defalt";
inline constexpr const char* kImageSyncOn = "rounded_select";
inline constexpr const char* kImageSyncOff = "rounded_default";
inline constexpr const char* kImageThumbnailPlaceholder = "placeHolderBackImage";
inline constexpr const char* kImageEmpty = "placeholder_max";

// Colours.
inline constexpr const char* kColorBackground = "#f2f2f2";
inline constexpr const char* kColorBorder = "dcdcdc";
inline constexpr const char* kColorTitle = "333333";
inline constexpr const char* kColorContent = "999999";
inline constexpr const char* kColorLink = "87ac67";
inline constexpr const char* kColorWaiting = "9cc09a";
inline constexpr const char* kFamilyColorGreen = "#9dbf9a";
inline constexpr const char* kColorEmptyText = "#AAAAAA";

// Course pages get this query pair.
inline constexpr const char* kCourseSourceFlag = "source_flag=mobile_fav";

// Texts.
inline constexpr const char* kTextFamilyActiveTitle = "家庭活动";
inline constexpr const char* kTextThisActivity = "本期活动";
inline constexpr const char* kTextThisCourse = "本期课程";
inline constexpr const char* kFamilyTextDone = "已完成";
inline constexpr const char* kTextWaiting = "等待完成";
inline constexpr const char* kTextFinishNow = "马上完成";
inline constexpr const char* kTextSendAgain = "再发一次";
inline constexpr const char* kTextSyncToClass = "同步到班级圈";
inline constexpr const char* kTextFamilySuffix = "的家庭";
inline constexpr const char* kFamilyTextDelete = "删除";
inline constexpr const char* kTextLoading = "正在加载……";
inline constexpr const char* kTextLoadFailed = "加载失败!";
inline constexpr const char* kTextNoFamilyActive = "还没有收到家庭活动哦！";
inline constexpr const char* kTextNetworkPoor = "网络不给力哦！";
inline constexpr const char* kFamilyTextTryLater = "请稍候再试";
inline constexpr const char* kFamilyTextReload = "重新加载";
inline constexpr const char* kTextNoCourse = "没有可以打开的课件资源!";
inline constexpr const char* kFamilyTextSubmitting = "正在提交";
inline constexpr const char* kTextSubmitted = "已提交成功";
inline constexpr const char* kTextSubmitFailed = "提交失败，再试一次！";
// The hand-ins an earlier session confirmed and did not send, offered again at launch.
inline constexpr const char* kTextUnsentHandIn = "作业没有提交成功";
inline constexpr const char* kTextSendUnsentHandIn = "重新提交";
inline constexpr const char* kTextDropUnsentHandIn = "放弃";
inline constexpr const char* kTextDeletedPhoto = "发布照片中包含已被删除的照片。提交失败，再试一次！";
inline constexpr const char* kTextConfirmButton = "确认";
inline constexpr const char* kTextAskDelete = "确定要删除？";
inline constexpr const char* kTextDeleting = "正在删除";
inline constexpr const char* kFamilyTextDeleted = "删除成功";
inline constexpr const char* kFamilyTextDeleteFailed = "删除失败";
inline constexpr const char* kTextDetailFallbackTitle = "家庭活动详情页";
inline constexpr const char* kTextNoHomework = "还没有提交作业，快去完成吧";
inline constexpr const char* kTextActivityGone = "该活动已不存在";
inline constexpr const char* kTextCameraRoll = "相机胶卷";
inline constexpr const char* kTextPickDone = "完成";
inline constexpr const char* kTextUnknownEntry = "暂不支持的活动类型";

// How long a turned waiting overlay stays, in seconds.
inline constexpr double kOverlayHideDelay = 0.75;

}
