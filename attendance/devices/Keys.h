/*
 * Gathers the constants that the device screens share, so that screens, cells and requests agree
 * on the same names, type numbers and texts. The type numbers decide which entries the device list
 * keeps and what a tap on them does; the texts and colours are what the user sees. All are inline
 * constexpr, so including this header in many sources gives no duplicate definitions.
 */
#pragma once

#include "core/Keys.h"
#include "platform/ui/ScreenKey.h"

// Names and texts of the smart-device screens: screen names, titles, page names, messages,
// colours.

namespace vq {

// Screens reached by name
inline constexpr platform::ui::ScreenKey kScreenEquipmentBrand{"EquipmentBrandViewController"};
inline constexpr platform::ui::ScreenKey kScreenMyEquipmentTable{"MyEquipmentTableViewController"};
inline constexpr platform::ui::ScreenKey kScreenWatchBinding{"WatchBindingViewController"};
// The spelling is part of the key: changing it here alone would break the lookup by name.
inline constexpr platform::ui::ScreenKey kScreenWatchBindingQR{"WatchingBingingQRViewController"};
inline constexpr platform::ui::ScreenKey kScreenWatchBindingError{"WatchingBindingErrorViewController"};
inline constexpr platform::ui::ScreenKey kScreenEquipmentBindingSuccess{"EquipmentBindingSuccessViewController"};
inline constexpr const char* kSegueBindingError = "bindingError";

// Device types (integer values of the `type` texts)
inline constexpr long kDeviceTypeWatch = 1;
// The device list leaves entries of this type out.
inline constexpr long kDeviceTypeVideoMonitor = 2;
// Bands alone depend on the wearable feature: it can hide them from the device list or stop a tap
// on one.
inline constexpr long kDeviceTypeBand = 5;
// Left out of the device list, like the video monitors.
inline constexpr long kDeviceTypeHidden = 6;
// The same value as kDeviceTypeVideoMonitor, for code that compares the type as text, as the list
// cell does. Change both together.
inline constexpr const char* kDeviceTypeVideoMonitorText = "2";

// The rights feature of bands
inline constexpr const char* kFeatureWearableDevice = "smart_lab_wearable_device";

// Titles
inline constexpr const char* kTitleWatch = "智能手表";
inline constexpr const char* kTitleVideoMonitor = "视频监控";
inline constexpr const char* kTitleBand = "智能手环";
inline constexpr const char* kTitleDeviceList = "智能实验室";
inline constexpr const char* kTitleScanner = "扫一扫";
inline constexpr const char* kTitleBindingFailed = "绑定失败";
inline constexpr const char* kTitleBrandSwitch = "品牌馆";
inline constexpr const char* kTitleDeviceSwitch = "我的设备";

// Page-view names
inline constexpr const char* kPageDeviceList = "智能实验实页";
inline constexpr const char* kPageBindingIntro = "智能实验室设备绑定页";
inline constexpr const char* kPageScanner = "二维码绑定页";
inline constexpr const char* kPageBindingError = "二维码绑定错误页";
inline constexpr const char* kPageDevicePage = "智能实验室设备页";

// Device list
inline constexpr const char* kTextActivated = "已激活";
inline constexpr const char* kTextBound = "已绑定";
// For a video monitor that is disabled or has no page address; kTextNotBound is the counterpart
// for other devices.
inline constexpr const char* kTextNotActivated = "未激活";
inline constexpr const char* kTextNotBound = "未绑定";
inline constexpr const char* kColorBound = "#AAAAAA";
inline constexpr const char* kColorNotBound = "fe8178";
inline constexpr const char* kColorDisabled = "#999999";
// Title of the view that covers the device list when a request fails and there are no entries to
// show.
inline constexpr const char* kTextListEmptyTitle = "网络不给力哦!";
inline constexpr const char* kTextListEmptyDetail = "请稍候再试!";
inline constexpr const char* kTextReload = "重新加载";
inline constexpr const char* kTextOk = "确定";
inline constexpr const char* kImageListPlaceholder = "placeHolderImage";
// The cover's query: the image server's original.
inline constexpr const char* kCoverAddressFormat = "%@/%@%@";
inline constexpr const char* kCoverQuery = "?p=0";

// Binding
inline constexpr const char* kTextIntroduction = "请将设备背面的二维码放入扫描框内，即可绑定到孩子名下。";
inline constexpr const char* kTextStartScan = "扫码绑定";
inline constexpr const char* kTextScanHint = "将设备上的二维码放入框内，即可自动扫描";
inline constexpr const char* kTextNoCamera = "没有可用摄像头";
inline constexpr const char* kTextBinding = "正在绑定设备……";
inline constexpr const char* kTextScanAgain = "重新扫描";
// For a binding that came back with an empty result, which is not the same as a failed request.
inline constexpr const char* kTextNoBindingRecord = "绑定结果为空，请重新扫描";
// A failure that came without any text.
inline constexpr const char* kTextBindingFailedNoText = "绑定失败，请重新扫描";
inline constexpr const char* kImageScanLine = "smart_QR_line_icon";

// Device page
inline constexpr const char* kTextBack = "返回";
inline constexpr const char* kTextClose = "关闭";
inline constexpr const char* kTextUnbind = "解除绑定";
inline constexpr const char* kTextUnbindQuestion = "确定要解除绑定？";
inline constexpr const char* kTextCancel = "取消";
inline constexpr const char* kTextUnbound = "解除绑定成功";
inline constexpr const char* kTextUnbindFailed = "解除失败";

}
