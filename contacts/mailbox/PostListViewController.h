#pragma once

#include "contacts/mailbox/PostBoxModels.h"
#include "platform/ui/EmptyDataSetDelegate.h"
#include "platform/ui/EmptyDataSetSource.h"
#include "platform/ui/EmptyDataSetView.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The principal's mailbox: the posts in the server's order, one per section, a pull-down that
// reloads the first page (also on every appearance), a footer that asks for the posts after the
// last one shown, an empty state and the compose button. Keeps no cache.
class PostListViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::EmptyDataSetSource,
                               public platform::ui::EmptyDataSetDelegate {
public:
    PostListViewController();
    static std::shared_ptr<PostListViewController> make();
    std::string className() const override { return "PostListViewController"; }

    const std::vector<PostBoxItemModel>& sourceArray() const { return m_sourceArray; }
    const std::shared_ptr<platform::ui::TableView>& postListTable() const { return m_postListTable; }
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    const std::shared_ptr<platform::ui::RefreshFooter>& refreshFooter() const { return m_footer; }
    const std::shared_ptr<platform::ui::EmptyDataSetView>& emptyDataSetView() const { return m_emptyView; }

    void headerWithRefreshingInterface();
    void footerWithRefreshingInterface();
    void loadServerData(const PostBoxInterface& interface);
    static void calculateModelHeight(std::vector<PostBoxItemModel>& list);
    void publishPostMessage();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    double heightForFooterInSection(platform::ui::TableView&, int section) override;

    std::shared_ptr<const platform::Image> imageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> titleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::Color> backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    double verticalOffsetForEmptyDataSet(platform::ui::EmptyDataSetView&) override { return -64; }
    double spaceHeightForEmptyDataSet(platform::ui::EmptyDataSetView&) override { return 0; }
    bool emptyDataSetShouldAllowScroll(platform::ui::EmptyDataSetView&) override { return true; }
    bool emptyDataSetShouldDisplay(platform::ui::EmptyDataSetView&) override;

private:
    void reload();

    std::shared_ptr<platform::ui::TableView> m_postListTable;
    std::vector<PostBoxItemModel> m_sourceArray;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<platform::ui::RefreshFooter> m_footer;
    std::shared_ptr<platform::ui::EmptyDataSetView> m_emptyView;
    // The empty state tells only what a read told: none before the first answer, the failure's
    // text while nothing is shown because the read failed.
    bool m_answered = false;
    std::optional<std::string> m_failureShown;
};

}
