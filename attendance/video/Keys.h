#pragma once

#include "platform/ui/ScreenKey.h"

// Names and texts of the video-monitoring screens.

namespace vq {

inline constexpr platform::ui::ScreenKey kScreenVideoPlay{"VideoPlayViewController"};
inline constexpr const char* kNibVideoControlListCell = "VideoControlListTableViewCell";

inline constexpr const char* kTitleVideoList = "视频监控";

// Camera states by `status`
inline constexpr long kCameraOnline = 1;
inline constexpr long kCameraOffline = 2;
inline constexpr long kCameraFault = 3;
inline constexpr const char* kTextOnline = "在线";
inline constexpr const char* kTextOffline = "不在线";
inline constexpr const char* kTextFault = "故障";
inline constexpr const char* kColorOnline = "#9bbd98";
inline constexpr const char* kColorOffline = "#999999";
inline constexpr const char* kColorFault = "#ffa6a6";

// The still picture: 164 x 122 from the image server, whatever the cell's size.
inline constexpr const char* kCameraCoverQuery = "?w=164&h=122&p=1";
inline constexpr const char* kImageCameraPlaceholder = "placeHolderBackImage";

// Empty list
inline constexpr const char* kTextVideoEmptyTitle = "网络不给力哦！";
inline constexpr const char* kTextVideoEmptyDetail = "请稍候再试";
inline constexpr const char* kTextVideoReload = "重新加载";

// Network states as the network object names them
inline constexpr const char* kNetworkWifi = "WIFI";
inline constexpr const char* kNetworkNone = "无网络";
inline constexpr const char* kTextNoInternet = "您现在没有连接到互联网。";

// Player
inline constexpr const char* kTextCellularWarning = "您现在使用的是运营商网络，继续观看可能产生超额流量费";
inline constexpr const char* kTextCancelWatching = "取消观看";
inline constexpr const char* kTextKeepWatching = "继续观看";
// Shown over the list when the player closed on a failure.
inline constexpr const char* kTextVideoCannotPlay = "视频暂时无法播放";

}
