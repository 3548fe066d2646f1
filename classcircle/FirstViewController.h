#pragma once

#include "classcircle/ActivityButtonFrames.h"
#include "classcircle/ClassNewsBusiness.h"
#include "classcircle/ClassNewsCellDelegate.h"
#include "classcircle/ClassNewsGeTuiVIew.h"
#include "classcircle/FeedCategoryMenu.h"
#include "classcircle/FeedDataSource.h"
#include "classcircle/FeedEmptyState.h"
#include "classcircle/FeedPushState.h"
#include "classcircle/ClassNewsModel.h"
#include "classcircle/ImageHeightDelegate.h"
#include "core/config/RightControls.h"
#include "core/push/GeTuiResultModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vq {

class ClassNewsTableViewCell;

// The first tab, "班级圈": the class circle of the current child's class. Cached moments show at
// once; a pull-down asks for what is new and merges it, the footer pages older moments in, the
// title button filters by category (online from the server, offline from the cached list), and
// the parent's unsent posts stand on top. An empty-state view or an error overlay says when there
// is nothing to show or the server fails. The entries and the table's rows of them are its
// FeedDataSource; what the stored pushes announce (badge, notice bar, banner) its FeedPushState.
class FirstViewController : public platform::ui::ViewController,
                            public platform::ui::TableViewDelegate,
                            public ImageHeightDelegate,
                            public ClassNewsGeTuiVIewDelegate,
                            public cellDelegate {
public:
    static constexpr const char* kCellIdentifier = FeedDataSource::kCellIdentifier;

    // Registers the observers and builds the title button with its category menu.
    static std::shared_ptr<FirstViewController> make();
    FirstViewController() = default;
    ~FirstViewController() override;
    std::string className() const override { return "FirstViewController"; }

    // The entries shown, in display order.
    const ClassNewsList& cellList() const { return m_feed->cellList(); }
    const ClassNewsList& yuanshiArr() const { return m_feed->yuanshiArr(); }
    const std::string& label_Type() const { return m_feed->label_Type(); }
    const std::string& last_label_type() const { return m_feed->last_label_type(); }
    const std::shared_ptr<platform::ui::TableView>& classNewsTableView() const { return m_table; }
    std::shared_ptr<LeftTitle> classHeadButton() const { return m_menu ? m_menu->classHeadButton() : nullptr; }
    std::shared_ptr<MxlPopBox> popBox() const { return m_menu ? m_menu->popBox() : nullptr; }
    std::shared_ptr<platform::ui::Button> bgButton() const { return m_menu ? m_menu->bgButton() : nullptr; }
    std::shared_ptr<platform::ui::ScrollView> empertyView() const { return m_emptyState ? m_emptyState->empertyView() : nullptr; }
    std::shared_ptr<platform::ui::EmptyDataSetView> emptyDataSetView() const
    {
        return m_emptyState ? m_emptyState->emptyDataSetView() : nullptr;
    }
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    const std::shared_ptr<platform::ui::RefreshFooter>& refreshFooter() const { return m_footer; }
    const std::shared_ptr<ClassNewsModel>& model() const { return m_model; }

    // The publish road hands over its new post (made by interfaceConvertToModel).
    void setModel(std::shared_ptr<ClassNewsModel> model);
    void calculateHeight(const ClassNewsList& list);
    void finishedImageHeight(const ClassNewsModel& record) override;

    void headerWithRefreshingInterface();
    void headerWithRefreshing(const GetClassNewsListInterface& interface);
    void footerWithRefreshingInterface();
    void footerWithRefreshing(const GetClassNewsListInterface& interface);
    void loadHoistoryData();
    void loadFailRequestList();

    void classButtonClike();
    void bgclike();

    // Row actions; each finds its entry at the control's tag at the time of the tap.
    void praiseButtonClike(long section);
    void confirmBtnClike(long section);
    void deleteButtonClike(long section);
    void retryButtonClike(long section);
    void reletionHomeworkClike(long section);
    long deleteTag() const { return m_deleteTag; }

    // Push state: badge, notice bar and interaction banner from the stored class-circle messages.
    void refreshClassNewsTableview();
    void geTuiMsg(const std::vector<platform::Json>& messages);
    void geTuiReleaseInformationMsg(const std::vector<platform::Json>& messages);
    void updateVisibleClassNews();
    void checkLabelTap();
    void XGStateViewClike(platform::ui::GestureRecognizer& recognizer) override;
    const std::vector<platform::Json>& GeTuiArray() const { return m_push.interactions(); }
    const std::vector<GeTuiResultModel>& InformationArray() const { return m_push.newMoments(); }
    const std::shared_ptr<platform::ui::Label>& checkLabel() const { return m_push.noticeBar(); }
    const std::shared_ptr<platform::ui::View>& activityButton() const { return m_activityButton; }

    // A moment's photo tap: the photo browser over the key window, at the tapped photo.
    void showImageViewWithImageViews(const std::vector<MomentPicture>& pictures, long clickWhich, const std::string& type,
        const std::shared_ptr<platform::ui::View>& view, const std::vector<MomentPhoto>& imageMd5) override;
    // Where the browser opens among `loaded` pictures for a tap on photo `tapped`: never past the
    // list, nothing when no picture loaded.
    static std::optional<std::size_t> photoBrowserIndex(long tapped, std::size_t loaded);
    // The activity page, pushed only for an http(s) address; false when refused.
    bool openActivityPage();

    // Life cycle
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Table (the rows are the data source's)
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    double heightForFooterInSection(platform::ui::TableView&, int section) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;
    void scrollViewDidScroll(platform::ui::ScrollView&) override;

private:
    void observeNotifications();
    void buildTable();
    void buildEmptyStateHost();
    void buildRefreshControls();
    void setTableHeader();

    void pullDownSucceeded(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply);
    void pullDownFailed(const GetClassNewsListInterface& query, const std::optional<std::string>& text);
    void loadMoreSucceeded(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply);
    void loadMoreFailed(const std::optional<std::string>& text);
    void showNetworkEmptyState();
    void showNobodyPostedState();
    void hideEmptyState();
    void reloadAndScrollToTop();
    void chooseCategory(long tag);

    void updateRow0();
    void refreshSendClassNews(const platform::Notification& notification);
    void cleanCellList();
    void unfoldButtonClike(long section);
    void wireRow(ClassNewsTableViewCell& cell);
    void handleFeatureActionControl(const std::optional<FeatureControl>& feature);
    void deleteConfirmed(const std::shared_ptr<ClassNewsModel>& entry);
    void removeEntry(const std::shared_ptr<ClassNewsModel>& entry);
    void reloadTable();
    void updateUI(const platform::Notification& notification);
    void setBannerHeader();
    void showNoticeBar(std::size_t count);
    void showActivityButtonLater();
    void buildActivityButton();
    void activityFramesDecoded(ActivityButtonFrames);
    void offerUnsentHandIns();
    void animateActivityButton(ActivityButtonFrames);

    std::shared_ptr<FeedDataSource> m_feed = std::make_shared<FeedDataSource>();
    FeedPushState m_push;
    std::shared_ptr<ClassNewsModel> m_model;
    std::shared_ptr<platform::ui::TableView> m_table;
    std::shared_ptr<FeedCategoryMenu> m_menu;
    std::shared_ptr<FeedEmptyState> m_emptyState;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<platform::ui::RefreshFooter> m_footer;
    // Moments whose thumbs-up request is on its way.
    std::set<std::string> m_praising;
    long m_deleteTag = -1;
    std::shared_ptr<platform::ui::View> m_activityButton;
    // The button's frames once the worker decoded them, should the button not be there yet.
    std::optional<ActivityButtonFrames> m_activityFrames;
    bool m_reloadQueued = false;
};

}
