/*
 * Holds the constants the account screens look things up by or show to the parent: an archive file
 * name, screen keys, report keys, image names and Chinese texts. Nothing runs here. Keys and image
 * names have to match their counterparts character for character, while a text can be reworded as
 * long as its placeholders stay in order.
 */
#pragma once

#include "platform/ui/ScreenKey.h"

// Names and texts of the account screens: archives, screen names, messages.

namespace vq {

// Archives
inline constexpr const char* kArchiveLoginPhone = "LoginPhoneDataPath.archive"; // documents

// Screens reached by name
inline constexpr platform::ui::ScreenKey kScreenRegisterMessage{"RegisterMessageViewController"};
// The sign-in screen hands this key to the screen registry; when no screen comes back for it,
// nothing is presented.
inline constexpr platform::ui::ScreenKey kScreenPicticeVerify{"PicticeVerifyViewController"};
inline constexpr platform::ui::ScreenKey kScreenSetting{"SettingViewController"};
inline constexpr platform::ui::ScreenKey kScreenChildPage{"ChildPageViewController"};
inline constexpr platform::ui::ScreenKey kScreenMemberBusiness{"MemberBusinessViewController"};

// Issue-report user data
inline constexpr const char* kIssueUserDataUserId = "currentUserId";
inline constexpr const char* kIssueUserDataUserName = "userName";

// The number the rights-failure alert gives.
inline constexpr const char* kCustomerServicePhone = "400-820-6620";

// Login screen texts
inline constexpr const char* kTextPhonePlaceholder = "请输入手机号";
inline constexpr const char* kTextPasswordPlaceholder = "请输入密码";
inline constexpr const char* kTextLogin = "登录";
inline constexpr const char* kTextRegister = "注册";
inline constexpr const char* kTextLostPassword = "忘记密码?";
// The sign-in screen shows this in three cases: entered text that does not read as a phone number,
// a length other than 11, and a first digit other than 1.
inline constexpr const char* kTextWrongPhone = "请输入正确的手机号!";
inline constexpr const char* kTextEmptyPassword = "密码不能为空!";
inline constexpr const char* kTextWrongPassword = "请输入正确的密码!";
inline constexpr const char* kTextSigningIn = "正在登录...";
// Used when a failed parent record brings no text of its own, and for the first two rights
// failures.
inline constexpr const char* kTextSignInFault = "登录异常";
// Ends without the number: the alert appends kCustomerServicePhone directly, so any separator has
// to be part of this text.
inline constexpr const char* kTextRightsFailed = "获取配置信息失败，请联系客服";
inline constexpr const char* kTextConfirm = "确认";
inline constexpr const char* kTextOk = "确定";
// Belongs to loginType 2, 3 and 4; type 5 uses the class text below.
inline constexpr const char* kTextSignedInElsewhere = "您的帐号在另一部设备上登录或修改密码，请重新登录!";
// Filled with the child's name and the new class.
inline constexpr const char* kTextClassChangedFormat = "%@的所在班级调整为%@，请重新登录以更新班级关系。";

// Registration and recovery texts
inline constexpr const char* kTextRegisterTitle = "注册";
inline constexpr const char* kTextForgotTitle = "忘记密码";
inline constexpr const char* kTextSmsTitle = "填写验证码";
inline constexpr const char* kTextSetPasswordTitle = "设置密码";
inline constexpr const char* kTextTermsTitle = "服务条款";
inline constexpr const char* kTextPictureCodePlaceholder = "请输入图形验证码";
inline constexpr const char* kTextSmsCodePlaceholder = "请输入短信验证码";
inline constexpr const char* kTextNewPasswordPlaceholder = "请输入6-12位数字或字母";
inline constexpr const char* kTextConfirmPasswordPlaceholder = "请再次输入密码";
// Nine full-width characters at 11 points take about 99 of the picture frame's 100 points, so a
// longer text would not fit on one line.
inline constexpr const char* kTextReloadPicture = "加载失败，点击重试";
inline constexpr const char* kTextAgreePrefix = "我已阅读并同意";
inline constexpr const char* kTextAgreeLink = "《服务条款》";
inline constexpr const char* kTextHaveAccount = "已有账号？立即登录";
inline constexpr const char* kTextNext = "下一步";
inline constexpr const char* kTextDone = "完成";
inline constexpr const char* kTextSmsSentTo = "验证码将发送至";
inline constexpr const char* kTextWrongPictureCode = "请输入正确的图形验证码!";
inline constexpr const char* kTextWrongSmsCode = "请输入正确的短信验证码!";
inline constexpr const char* kTextSubmitting = "正在提交...";
inline constexpr const char* kImageCheckOn = "register_check_click";
inline constexpr const char* kImageCheckOff = "register_check";

}
