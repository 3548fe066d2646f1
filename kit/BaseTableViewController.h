#pragma once

#include "kit/CommonCheckGroup.h"
#include "kit/CommonGroup.h"

#include "platform/ui/BarHidingScrollCoordinator.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <vector>

namespace vq {

// A grouped settings screen declared from groups of items: each group a section, each item a
// row whose kind decides its accessory. A tap pushes the item's screen and runs its operation.
class BaseTableViewController : public platform::ui::TableViewController {
public:
    static constexpr const char* kBannerColor = "fcdd7f";
    static constexpr const char* kBannerCountFormat = "更新到了%lu条数据!";
    static constexpr const char* kBannerNothingNew = "没有更多的数据!";
    static constexpr double kBannerHeight = 35;
    // How much of the navigation bar stays in sight while the table scrolls.
    static constexpr double kNavigationBarMinimisedHeight = 20;

    BaseTableViewController();
    std::string className() const override { return "BaseTableViewController"; }

    std::vector<std::shared_ptr<CommonGroup>>& groups() { return m_groups; }
    std::shared_ptr<CommonGroup> addCommonGroup();
    // Replaces the last group (if any) by a new one.
    std::shared_ptr<CommonGroup> addSingleCommonGroup();
    std::shared_ptr<CommonCheckGroup> addCommonCheckGroup();
    // Nothing for a section with no group (or, for the check group, a group of another kind).
    std::shared_ptr<CommonGroup> groupWithSection(int section) const;
    std::shared_ptr<CommonCheckGroup> checkGroupWithSection(int section) const;

    // Pull-to-refresh calls refreshMessage, load-more calls loadMoreMessage.
    void setupRefresh();
    virtual void refreshMessage() {}
    virtual void loadMoreMessage() {}
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    const std::shared_ptr<platform::ui::RefreshFooter>& refreshFooter() const { return m_footer; }
    // With a badge on the tab item, refreshes; otherwise goes back to the first row.
    void refresh();
    // The banner under the navigation bar that announces `count` new items, for about 4 seconds.
    std::shared_ptr<platform::ui::Label> showNewStatusInfo(unsigned long count);
    // Slides the navigation bar and the tab bar away while the table scrolls.
    const std::shared_ptr<platform::ui::BarHidingScrollCoordinator>& scrollCoordinator() const { return m_scrollCoordinator; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<std::string> titleForFooterInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

private:
    std::shared_ptr<CommonItem> itemAt(platform::ui::IndexPath) const;

    std::vector<std::shared_ptr<CommonGroup>> m_groups;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<platform::ui::RefreshFooter> m_footer;
    std::shared_ptr<platform::ui::BarHidingScrollCoordinator> m_scrollCoordinator;
};

}
