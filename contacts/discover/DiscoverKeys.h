#pragma once

#include "platform/ui/ScreenKey.h"
#include "shell/ScreenKeys.h"

// Names and texts of the discover tab, its article pages and the collections list.

namespace vq {

// Screens, by the names others open them with
inline constexpr platform::ui::ScreenKey kScreenConllectionDetail{"ConllectionDetailViewController"};

// The collect request's type for a web page
inline constexpr const char* kCollectTypeWebPage = "4";
// Rows the table keeps; older ones give way
inline constexpr int kCollectionRowLimit = 50;
// Rows the collections list reads at a time
inline constexpr int kCollectionPageSize = 10;
// The discover tab's index in the tab shell
inline constexpr int kDiscoverTabIndex = 2;

// Addresses
inline constexpr const char* kArticlePattern = "^http://[a-zA-Z0-9\\.:/]+/\\d+\\.jhtml$";
inline constexpr const char* kFavouriteMarker = "source_flag=mobile_fav";
inline constexpr const char* kAttentionPathMarkers[] = {"newmyattention", "attention=yes"};
inline constexpr const char* kUnsetQueryValue = "(null)";

// Page views
inline constexpr const char* kPageViewDiscover = "发现页";
inline constexpr const char* kPageViewDiscoverDetail = "发现子页面";
inline constexpr const char* kPageViewConllectionDetail = "我的收藏详情页";
inline constexpr const char* kPageViewCollection = "我的收藏页";

// Images
inline constexpr const char* kImageCollect = "jiaoshi_icn_shoucang";
inline constexpr const char* kImageCollected = "jiaoshi_icn_shoucang_xz";
inline constexpr const char* kImageCollectionPlaceholder = "120";
inline constexpr const char* kImagePopButton = "jiazhangduan_btn_发现删除按钮";
inline constexpr const char* kImageTeachingHome = "jiaoshi_icn_jiaoxu";
inline constexpr const char* kImageTeachingHomeSaved = "jiaoshi_icn_jiaoxu_xz";
inline constexpr const char* kImageCollectionAvatarPlaceholder = "222";
inline constexpr const char* kImageCollectionUrlPlaceholder = "组-20";

// Texts
inline constexpr const char* kTextCollect = "收藏";
inline constexpr const char* kTextCollected = "已收藏";
inline constexpr const char* kTextCollecting = "正在收藏中...";
inline constexpr const char* kTextCollectFailed = "收藏失败，请重试！";
inline constexpr const char* kTextCollectionTitle = "我的收藏";
inline constexpr const char* kTextCollectionEmpty = "您还未收藏所需内容!";
inline constexpr const char* kTextGoDiscover = "去发现看看";
inline constexpr const char* kTextDeleted = "删除成功";
inline constexpr const char* kTextCollectionDeleteFailed = "删除失败，请重试！";
inline constexpr const char* kTextSaveToTeaching = "保存到教学";
// The source every collection names in the richer row
inline constexpr const char* kTextCollectionSource = "青禾远帆";

}
