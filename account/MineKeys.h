/*
 * Holds the fixed strings of the account screens in one place, both texts shown to the parent and
 * identifiers that code or web pages match. Each is an inline constant, so the header can be
 * included in many source files without duplicate definitions. They are plain character pointers:
 * compare them by content, not with == between two pointers. Display texts can be reworded freely,
 * but identifiers have to change together with whatever uses the same name.
 */
#pragma once

// Names and texts of the mine tab, the avatar change, settings, the password change and the pages.

namespace vq {

// Notifications
inline constexpr const char* kNotificationUpdateIconView = "updateIconView";

// Page-view names
inline constexpr const char* kPageMine = "我的页面";
inline constexpr const char* kPageSetting = "系统设置页面";
inline constexpr const char* kPageRevisePassword = "系统设置修改密码页面";
inline constexpr const char* kPageChildArchive = "成长档案页";

// Mine tab
inline constexpr const char* kTextMineSettings = "设置";
// The "%@" marks where a value is put in; keep it when rewording.
inline constexpr const char* kTextGraduatingClassFormat = "%@毕业班";
inline constexpr const char* kTextSafeBusTitle = "安全校车";
inline constexpr const char* kTextChildPageTitle = "成长档案";
inline constexpr const char* kMineCellIdentifier = "MinecollectionViewCell";
inline constexpr const char* kImageRedDot = "mine_red_node";

// Avatar change
inline constexpr const char* kTextSelectPhotoTitle = "选择照片";
inline constexpr const char* kTextCancel = "取消";
inline constexpr const char* kTextUploadingAvatar = "正在上传头像";
inline constexpr const char* kTextAvatarUploadFailed = "上传失败,请重试!";
inline constexpr const char* kImageEditCamera = "edit_camera";
inline constexpr const char* kSelectPhotoCellIdentifier = "SelectPhotoCollectionViewCell";
inline constexpr const char* kTextCropTitle = "裁剪头像";
inline constexpr const char* kTextCropDone = "完成";

// Settings and about
inline constexpr const char* kTextSettingTitle = "设置";
inline constexpr const char* kTextRowRevisePassword = "修改密码";
inline constexpr const char* kTextRowClearCache = "清除缓存";
inline constexpr const char* kTextRowCheckVersion = "检查更新";
inline constexpr const char* kTextRowAbout = "关于Vaxiqo";
inline constexpr const char* kTextLogout = "退出登录";
// Says that the cache has already been cleaned, unlike kTextClearCacheDone, which reports that
// clearing succeeded.
inline constexpr const char* kTextCacheCleared = "已经清理过了!";
inline constexpr const char* kTextClearCacheQuestion = "确定要清除缓存?";
inline constexpr const char* kTextClearCacheDone = "清除缓存成功";
inline constexpr const char* kTextVersionRequestSent = "已发送更新请求,请稍候...";
// Takes two values in this order, version and then build: 2.1 and 37 give "有新版本2.1(Build 37)". A
// rewording that swaps the marks would swap the numbers.
inline constexpr const char* kTextNewVersionFormat = "有新版本%@(Build %@)";
inline constexpr const char* kTextNewVersionMessage = "新的版本中有重大更新,请及时升级至最新版本!";
inline constexpr const char* kTextUpdateNow = "立即更新";
inline constexpr const char* kTextIgnore = "忽略";
inline constexpr const char* kTextLatestVersion = "当前已是最新版本!";
inline constexpr const char* kTextLogoutQuestion = "确定要退出当前账号?";
inline constexpr const char* kTextAboutTitle = "关于Vaxiqo";
// Ends in "v" without a space, so a version number can follow directly.
inline constexpr const char* kTextAboutVersionPrefix = "家长端 v";
inline constexpr const char* kTextAboutProduct = "Vaxiqo家长端";
inline constexpr const char* kChannelAppStore = "appstore";
inline constexpr const char* kChannelFir = "fir";

// Password change
inline constexpr const char* kTextRevisePasswordTitle = "修改密码";
inline constexpr const char* kTextSave = "保存";
inline constexpr const char* kTextOldPassword = "原密码";
inline constexpr const char* kTextNewPassword = "新密码";
inline constexpr const char* kTextConfirmPassword = "确认密码";
// States the rule of 6 to 12 digits or letters to the parent but enforces nothing; keep it in step
// with the code that checks the password.
inline constexpr const char* kTextPasswordRowPlaceholder = "请输入6 - 12位数字或字母";
inline constexpr const char* kTextSubmittingPlain = "正在提交";
inline constexpr const char* kTextPasswordChanged = "密码修改成功，请重新登录!";

// Pages
inline constexpr const char* kTextMemberBusinessTitle = "会员业务";
// The back item steps through the page's history first and leaves the screen when there is none;
// the close item next to it leaves at once.
inline constexpr const char* kTextBack = "返回";
inline constexpr const char* kTextClose = "关闭";
// The line break is part of the text. The two constants below are its answers: the first leaves
// and loses the edits, the second stays.
inline constexpr const char* kTextLeaveTemplate = "你确定要离开当前模板吗？\n编辑内容将不被保存哦";
inline constexpr const char* kTextLeaveAnyway = "残忍离开";
inline constexpr const char* kTextStay = "继续留下";
inline constexpr const char* kTemplatePageMark = "pqz_templatepage.html";
inline constexpr const char* kTemplateInterceptMark = "intercept=true";
// The name under which the handler is registered on the web view bridge; the page's script has to
// call exactly this name.
inline constexpr const char* kHandlerMemberBusinessOrder = "memberBusinessOrder";
// Passed back to the page as soon as the rights request is out, not when it finishes, which is why
// it says that the rights will be updated later.
inline constexpr const char* kMemberOrderAnswer = "已收到开通申请，会员权益稍后更新";

}
