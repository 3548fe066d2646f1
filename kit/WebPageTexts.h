#pragma once

namespace vq {

// The texts of the web page screens' error view and notices.
inline constexpr const char* kWebErrorOfflineTitle = "网络不给力哦!";
inline constexpr const char* kWebErrorFailedTitle = "加载失败了!";
inline constexpr const char* kWebErrorDetail = "请稍候再试!";
inline constexpr const char* kWebErrorReload = "重新加载";
inline constexpr const char* kWebOfflineLinkNotice = "网络连接异常,请稍候再试!";
inline constexpr const char* kWebBackImage = "nav_icon_back_default";
inline constexpr const char* kWebBackTitle = "返回";
inline constexpr const char* kWebCloseTitle = "关闭";

// The error view of a page screen, with the title chosen by reachability: the page itself failed
// while the network is there, else the network is missing.
const char* webErrorTitle();

}
