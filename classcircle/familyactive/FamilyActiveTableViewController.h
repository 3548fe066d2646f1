/*
 * Declares a table controller that is also the data source and delegate of its own empty view. Its
 * public methods fall into loading steps, table callbacks and empty-view callbacks, and all of
 * them work on the entries and layout records held here. The refresh methods ending in "Interface"
 * build a request from the current rows, and their namesakes without that ending send it and store
 * the answer.
 */
#pragma once

#include "classcircle/familyactive/FamilyActiveFrame.h"
#include "classcircle/familyactive/FamilyActiveInterface.h"
#include "classcircle/familyactive/FamilyActiveModel.h"
#include "platform/ui/EmptyDataSetDelegate.h"
#include "platform/ui/EmptyDataSetSource.h"
#include "platform/ui/EmptyDataSetView.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewController.h"
#include "shell/PublishMedia.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// A forward declaration is enough, as the class is used here only by reference.
class FamilyActiveTableViewCell;

// The current child's family activities and courses: the cached entries first, the first page
// from the server on every appearance, newer entries by pull-down and older ones by load-more.
// A row opens its activity's detail screen or its course page; an activity row's footer hands in
// homework photos. Opened by the mine tab under "FamilyActiveTableViewController".
class FamilyActiveTableViewController : public platform::ui::TableViewController,
                                        public platform::ui::EmptyDataSetSource,
                                        public platform::ui::EmptyDataSetDelegate {
public:
    // Decides what a header answer does: Appearance replaces the list and may show the loading
    // overlay or the reload state, PullDown merges into the list.
    enum class Direction { Appearance = 0, PullDown = 1 };

    FamilyActiveTableViewController();
    // Use this to create the screen; a controller not owned by a shared_ptr fails at its first
    // shared_from_this.
    static std::shared_ptr<FamilyActiveTableViewController> make();
    std::string className() const override { return "FamilyActiveTableViewController"; }

    const std::vector<FamilyActiveModel>& familyActiveData() const { return m_familyActiveData; }
    const std::vector<FamilyActiveFrame>& familyActiveFrame() const { return m_familyActiveFrame; }
    bool isSyncToClass() const { return m_isSyncToClass; }
    // Null until viewDidLoad creates it, as is the footer.
    const std::shared_ptr<platform::ui::RefreshHeader>& header() const { return m_header; }
    const std::shared_ptr<platform::ui::RefreshFooter>& footer() const { return m_footer; }
    // Nothing until the first empty outcome.
    const std::shared_ptr<platform::ui::EmptyDataSetView>& emptyDataSetView() const { return m_emptyView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Meant to run once per load of the view, since it appends to whatever is there.
    void loadHistoryData();
    void headerWithRefreshingInterface();
    void footerWithRefreshingInterface();
    void headerWithRefreshing(const FamilyActiveInterface& interface, Direction direction);
    void footerWithRefreshing(const FamilyActiveInterface& interface);
    void sendHomeworkWithIndexPath(platform::ui::IndexPath path, const FamilyActiveModel& entry,
        const std::vector<PublishMedia>& assets);

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

    std::shared_ptr<const platform::Image> imageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> titleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> descriptionForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::ui::EmptyDataSetText> buttonTitleForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::shared_ptr<const platform::Image> buttonBackgroundImageForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    std::optional<platform::Color> backgroundColorForEmptyDataSet(platform::ui::EmptyDataSetView&) override;
    double verticalOffsetForEmptyDataSet(platform::ui::EmptyDataSetView&) override { return 0; }
    double spaceHeightForEmptyDataSet(platform::ui::EmptyDataSetView&) override { return 0; }
    // Scrolling stays on, so an empty list can still be pulled down to refresh.
    bool emptyDataSetShouldAllowScroll(platform::ui::EmptyDataSetView&) override { return true; }
    void emptyDataSetDidTapView(platform::ui::EmptyDataSetView&) override;
    void emptyDataSetDidTapButton(platform::ui::EmptyDataSetView&) override;

private:
    // Gives a filled row its link and footer blocks.
    void selectFamliyActiveCell(FamilyActiveTableViewCell& cell, const FamilyActiveModel& entry, platform::ui::IndexPath path);
    void setemptySet();
    // Stores the three texts, creates the empty view if needed and reloads it, in that order.
    void showEmptyState(std::string title, std::string description, std::string button);
    void reloadRows();
    void pushDetail(const FamilyActiveModel& entry);

    std::vector<FamilyActiveModel> m_familyActiveData;
    // One record per entry, in the same order and of the same length as the list above; change
    // both before reloading the table.
    std::vector<FamilyActiveFrame> m_familyActiveFrame;
    // One switch for the whole screen, not one per row; viewDidLoad turns it on.
    bool m_isSyncToClass = true;
    // The texts of the latest empty outcome, read back by the data source methods.
    std::string m_titleForEmptyDataSet;
    std::string m_descriptionForEmptyDataSet;
    std::string m_buttonTitleForEmptyDataSet;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<platform::ui::RefreshFooter> m_footer;
    // Created on first need by setemptySet and then kept, so code using it earlier must test for
    // null.
    std::shared_ptr<platform::ui::EmptyDataSetView> m_emptyView;
};

}
