#pragma once

// Names and texts of the account screens: archives, screen names, messages.

namespace vq {

// Archives
inline constexpr const char* kArchiveLoginPhone = "LoginPhoneDataPath.archive"; // documents

// Screens reached by name
inline constexpr const char* kScreenRegisterMessage = "RegisterMessageViewController";
inline constexpr const char* kScreenPicticeVerify = "PicticeVerifyViewController";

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
inline constexpr const char* kTextWrongPhone = "请输入正确的手机号!";
inline constexpr const char* kTextEmptyPassword = "密码不能为空!";
inline constexpr const char* kTextWrongPassword = "请输入正确的密码!";
inline constexpr const char* kTextSigningIn = "正在登录...";
inline constexpr const char* kTextSignInFault = "登录异常";
inline constexpr const char* kTextRightsFailed = "获取配置信息失败，请联系客服";
inline constexpr const char* kTextConfirm = "确认";
inline constexpr const char* kTextOk = "确定";
inline constexpr const char* kTextSignedInElsewhere = "您的帐号在另一部设备上登录或修改密码，请重新登录!";
// Filled with the child's name and the new class.
inline constexpr const char* kTextClassChangedFormat = "%@的所在班级调整为%@，请重新登录以更新班级关系。";

}
