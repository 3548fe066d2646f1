/*
 * Holds fixed strings that the class circle's screens, requests and saved settings share. Some are
 * matched by their exact text, such as notification names, dictionary keys, saved values and image
 * names, while others are just shown to the user. They are plain character pointers, so compare
 * them as strings: == between two pointers compares addresses. Being inline, each is one object
 * across the whole program.
 */
#pragma once

// Names and texts of the class circle: notifications, user-defaults keys, images and messages.

namespace vq {

// Notifications
inline constexpr const char* kNotificationUpdateRow0 = "updateRow0";
inline constexpr const char* kNotificationRefreshSendClassNews = "kRefreshSendClassNews";
// The colon is part of the name, and a name without it would be a different notification.
inline constexpr const char* kNotificationUpdateUI = "updateUI:";
inline constexpr const char* kNotificationDeleteMoment = "deleteMoment";
inline constexpr const char* kNotificationUserChangeAccount = "KEY_USER_CHANGEACCOUNT";
// Members of the "kRefreshSendClassNews" dictionary
inline constexpr const char* kSendResultMomentId = "momentID";
inline constexpr const char* kSendResultCreateTime = "momentCreateTime";
// Dictionary keys match by exact text, so the spelling has to stay the same on the sending and the
// reading side.
inline constexpr const char* kSendResultPosition = "momentPostion";
// The uploaded image ids, joined by ",".
inline constexpr const char* kSendResultImages = "momentImages";

// User-defaults key of the feed's empty state and its values
inline constexpr const char* kUserDefaultClassCircle = "班级圈";
// Saved when a refresh succeeds and the feed is still empty. Once there are entries an empty text
// is saved instead. The key above reads the same as kTitleClassCircle but is independent of it:
// rewording the title must not touch the key, or the saved state is no longer found.
inline constexpr const char* kEmptyStateNobodyPosted = "没人发布";
// Saved when a refresh fails while the feed is empty. Like the value above it is stored data, so a
// new wording would not match what is already saved on a device.
inline constexpr const char* kEmptyStateNetworkFailed = "网络失败";

// Media dictionary keys of the send road
inline constexpr const char* kMediaImages = "KEYIMAGE";
inline constexpr const char* kMediaVideo = "KEYVIDEO";

// Request values
inline constexpr const char* kListVersion = "1.1";
// A number kept as text, because the request's count field is a string.
inline constexpr const char* kPageSize = "20";
// The label type for the unfiltered feed. isAllCategories recognises it by its number, 0, while
// "1" to "4" each stand for one category.
inline constexpr const char* kAllCategories = "0";

// Images
inline constexpr const char* kImagePlaceHolderBack = "placeHolderBackImage";
inline constexpr const char* kImageNavMoreOpen = "home_nav_more_icon_open";
inline constexpr const char* kImageNavMoreClosed = "home_nav_more_icon_closed";
inline constexpr const char* kImageEmptyState = "placeholder_max";
inline constexpr const char* kImageFengeLine = "fengeLine";
inline constexpr const char* kImageThumbupGiven = "banjiquan_default_jiazhangdianzan";
// An image name, not a text to translate: it has to match the name of the image resource.
inline constexpr const char* kImageThumbupOpen = "可点赞";
inline constexpr const char* kImageThumbupPlain = "banjiquan_btn_dianzan";
inline constexpr const char* kImageReceiptOpen = "view--2";
inline constexpr const char* kImageReceiptDone = "view_1";
inline constexpr const char* kImageHeadCover = "banjiquan_head_bg";

// Texts of the feed
inline constexpr const char* kTitleClassCircle = "班级圈";
inline constexpr const char* kTitleMoments = "精彩瞬间";
// Goes with label type "2", both when the category is chosen in the pop box and when the notice
// bar is tapped.
inline constexpr const char* kTitleNotices = "通知公告";
inline constexpr const char* kTitleCoursePlans = "课程计划";
inline constexpr const char* kTitleMenus = "每周食谱";
inline constexpr const char* kTextNobodyPosted = "亲，还没有人发布信息哦！";
inline constexpr const char* kTextNetworkWeak = "网络不给力哦！";
inline constexpr const char* kTextTryLater = "请稍候重试";
inline constexpr const char* kTextReload = "重新加载";

// Texts of the moment cell
inline constexpr const char* kTextRetrySend = "发布失败,点击重发";
inline constexpr const char* kTextUnfold = "全文";
inline constexpr const char* kTextFold = "收起";
inline constexpr const char* kTextFamilyActivity = "家庭活动";
inline constexpr const char* kTextConfirmRead = "点击确认";
inline constexpr const char* kTextConfirmed = "已确认";
inline constexpr const char* kTextDelete = "删除";
inline constexpr const char* kTextAlreadyPraised = "您已经点过赞了哦";
inline constexpr const char* kTextConfirmDelete = "确定要删除？";
inline constexpr const char* kTextDeleteFailed = "删除失败!";
inline constexpr const char* kTextCircleCancel = "取消";
inline constexpr const char* kTextCircleConfirm = "确定";
inline constexpr const char* kTagSchoolStyle = "园所风采";
// Reads the same as kTitleMoments but belongs to the cell, so either can be reworded without the
// other.
inline constexpr const char* kTagMoments = "精彩瞬间";
inline constexpr const char* kTagSchoolNotice = "园所通知";
inline constexpr const char* kTagClassNotice = "班级通知";
inline constexpr const char* kTagCoursePlan = "课程计划";
inline constexpr const char* kTagMenu = "每周食谱";

// Texts of the send road
inline constexpr const char* kTextSendFailed = "发布班级圈失败!";
inline constexpr const char* kTextUploadFailed = "上传图片失败，请重新发布!";
inline constexpr const char* kTextVideoNotSent = "暂不支持发布视频!";

// Push state
inline constexpr const char* kBadgeHidden = "app_bage_hidden";
// Takes one unsigned long: 3 gives "您有3条新的通知公告,详情请点击查看". A std::size_t count should be cast, since
// the two types differ in width on some platforms.
inline constexpr const char* kTextNewNoticesFormat = "您有%lu条新的通知公告,详情请点击查看";
inline constexpr const char* kPageClassCircle = "班级圈页";
inline constexpr const char* kPageInteractionList = "班级圈点赞列表页";
inline constexpr const char* kTitleInteractions = "消息";

// Publish page
inline constexpr const char* kTextPublishPlaceholder = "要说点什么";
inline constexpr const char* kTextPublishSend = "发送";
inline constexpr const char* kTextLeaveEditing = "是否退出此次编辑?";
inline constexpr const char* kTextOnlySpaces = "不能只输入空格!";
// The 600 is part of the wording, with no placeholder, so a changed limit needs a new text here
// too.
inline constexpr const char* kTextTooLong = "输入的内容不能超过600个字!";
inline constexpr const char* kTextChoosePhotos = "请选择图片!";
// The 9 is written out as well and has to follow any change of the photo limit.
inline constexpr const char* kTextNinePhotosAtMost = "最多只能选择9张照片! ^_^";
inline constexpr const char* kTextDeletedPhotosTitle = "发布照片中包含已被删除的照片。确认继续发布？";
// Quotes the button labels '确认' and '取消', so it has to change together with the labels the dialog
// shows.
inline constexpr const char* kTextDeletedPhotosMessage = "点击'确认'自动去掉不存在的照片，并继续发布。点击'取消'撤消本次操作。";
// Matches the word quoted in the message above. kTextCircleConfirm reads "确定" and would not fit
// it.
inline constexpr const char* kTextDeletedPhotosConfirm = "确认";
inline constexpr const char* kTextPhotosNotSaved = "保存照片失败，请重试";
inline constexpr const char* kImageAddPicture = "myClass_activity_addPicture";
inline constexpr const char* kImageNavBack = "nav_icon_back_default";
inline constexpr const char* kPagePublish = "班级圈发布页";

// Moment detail screen
inline constexpr const char* kTextDetailUnfold = "展开";
inline constexpr const char* kTextDetailAlreadyPraised = "您已经点过赞了";
inline constexpr const char* kTextUpdatingData = "正在更新数据";
inline constexpr const char* kImageThumbupSending = "banjiquan_default_dianzan";
inline constexpr const char* kPageMomentDetail = "班级圈详情页";

// Banner
inline constexpr const char* kTextNewMessagesFormat = "你有%ld条新消息";

}
