/*
 * Gathers the mailbox's screen key, cell identifier, texts, colours, image names and length limit
 * as inline constants, which several source files can include without duplicate definitions.
 */
#pragma once

#include "platform/ui/ScreenKey.h"

// Names and texts of the principal's mailbox.

namespace vq {

inline constexpr platform::ui::ScreenKey kStoryboardPublishPostBox{"PublishPostBoxViewController"};
// Used both to dequeue a list cell and to name a new one; the two must match or no cell is ever
// reused.
inline constexpr const char* kCellPostList = "PostListTableViewCell";

inline constexpr const char* kMailboxTitle = "园长信箱";
inline constexpr const char* kMailboxEmptyTitle = "还没发布信息哟！";
inline constexpr const char* kAnonymousName = "匿名";
// Text, not a number or bool, because `is_anonymous` is an optional string. The list cell tests
// for this value alone, so "0" and an unset field both show the writer's name.
inline constexpr const char* kAnonymousFlag = "1";
inline constexpr const char* kSignedFlag = "0";
inline constexpr const char* kComposeSend = "发送";
inline constexpr const char* kComposePlaceholder = "输入您对幼儿园的意见或建议...";
inline constexpr const char* kComposePlaceholderColor = "b8b8b8";
inline constexpr const char* kComposeCounterColor = "DCDCDC";
inline constexpr const char* kComposeAnonymousCaption = "匿名发送";
inline constexpr const char* kComposeSubmitting = "正在提交";
inline constexpr const char* kComposeSubmitted = "已提交成功";
inline constexpr const char* kComposeSubmitFailed = "提交失败，再试一次！";
inline constexpr const char* kComposeLeaveQuestion = "是否退出此次编辑?";
inline constexpr const char* kComposeCancel = "取消";
inline constexpr const char* kComposeConfirm = "确定";
// A language tag, not a text to show or translate.
inline constexpr const char* kComposeChineseInput = "zh-Hans";
inline constexpr int kComposeLimit = 300;

inline constexpr const char* kImagePublishPostBox = "publish_postbox";
inline constexpr const char* kImageAnonymousAvatar = "anonymous_avatar";
inline constexpr const char* kImagePlaceholderMax = "placeholder_max";
inline constexpr const char* kImageMailboxBack = "nav_icon_back_default";

}
