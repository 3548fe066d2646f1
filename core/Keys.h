#pragma once

#include "platform/ui/ScreenKey.h"

// Names the core shares with the rest of the client: user-defaults keys, notification names,
// file and folder names. One constant per line, grouped by kind.

namespace vq {

// User-defaults keys
inline constexpr const char* kUserDefaultNetworkState = "KEYNETWORKSTATE";
inline constexpr const char* kUserDefaultAccessToken = "USERINFOACCESSTOKEN";
inline constexpr const char* kUserDefaultCurrentUserId = "USERINFOCURRENTUSERID";
inline constexpr const char* kUserDefaultSelectedChild = "USERINFOSELECTEDCHILD";
inline constexpr const char* kUserDefaultSecretKey = "secret_key";
inline constexpr const char* kUserDefaultBundleVersion = "CFBundleVersion";
inline constexpr const char* kUserDefaultPush = "push";
inline constexpr const char* kUserDefaultSafeBus = "safeBus";
inline constexpr const char* kUserDefaultPhotoBrowsing = "图片浏览";
inline constexpr const char* kUserDefaultRefreshState = "刷新状态";
inline constexpr const char* kUserDefaultLeftMenuSelectedClass = "LEFTMENUSELECTEDCLASS";

// Information-dictionary keys
inline constexpr const char* kInfoBundleVersion = "CFBundleVersion";
inline constexpr const char* kInfoShortVersion = "CFBundleShortVersionString";
inline constexpr const char* kInfoBundleIdentifier = "CFBundleIdentifier";
inline constexpr const char* kInfoDisplayName = "CFBundleDisplayName";

// Notification names
inline constexpr const char* kNotificationRelogin = "KEY_RELOGIN";
inline constexpr const char* kNotificationForegroundRefreshUI = "KEY_FOREGROUND_REFRESHUI";
inline constexpr const char* kNotificationSafebusNotice = "safebusNotice";
inline constexpr const char* kNotificationJumpToOtherVC = "KEYJUMPTOOTHERVC";
inline constexpr const char* kNotificationTabBarRemoveSys = "KEYTABBARREMOVESYS";
inline constexpr const char* kNotificationTabBarHidden = "KEYTABBARHIDDEN";

// Storyboard names of screens that later layers build
inline constexpr platform::ui::ScreenKey kStoryboardLogin{"LoginViewController"};
inline constexpr platform::ui::ScreenKey kStoryboardSafetyBus{"SafetySbusViewController"};

// The link that forces a new login after a class change
inline constexpr const char* kClassChangeURL = "vuzezevuro://common.classchange";

// Texts shown to the parent
inline constexpr const char* kConfirmTitle = "确定";
inline constexpr const char* kCancelTitle = "取消";
inline constexpr const char* kBusyText = "网络繁忙，请稍候重试!";
inline constexpr const char* kOfflineText = "网络连接异常,请稍候再试!";

// Images the screens share
inline constexpr const char* kImageBack = "nav_icon_back_default";

// Folders and files
inline constexpr const char* kTempClassNewsImageFolder = "tempClassNewsSendImage";
inline constexpr const char* kLoginSuccessTimeArchive = "LOGIN_SUCCESSTIME.archive";

}
