#pragma once

#include "contacts/discover/CollectionModel.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "kit/CostomErrorView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// "我的收藏": the collected pages as "Collection_Table" holds them, read ten at a time (the
// after-login sync keeps the table fresh). A row opens its page; a swipe deletes the collection on
// the server, then its row; an empty list leads to the discover tab.
class CollectionViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
public:
    static std::shared_ptr<CollectionViewController> make() { return std::make_shared<CollectionViewController>(); }
    std::string className() const override { return "CollectionViewController"; }

    // Made on first use.
    const std::shared_ptr<platform::ui::TableView>& CollectionTableView();
    const std::shared_ptr<CostomErrorView>& errorView();
    const std::vector<CollectionModel>& sourceArray() const { return m_sourceArray; }
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }
    const std::shared_ptr<platform::ui::RefreshFooter>& refreshFooter() const { return m_footer; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The first rows of the table.
    void getCollection();
    // Pull-down: rows newer than the first one shown; an empty list shows the empty view.
    void headerWithRefreshingInterface();
    // Pull-up: rows older than the last one shown.
    void footerWithRefreshingInterface();

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    bool canEditRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override { return true; }
    void commitEditingStyle(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    double heightForFooterInSection(platform::ui::TableView&, int section) override;

private:
    // Appends the rows whose `_id` is not shown yet, after those shown.
    void merge(const std::vector<CollectionModel>& rows);
    void showEmptyView();
    void jumpToDiscover();
    void deleteCollection(std::size_t index);

    std::shared_ptr<platform::ui::TableView> m_tableView;
    std::shared_ptr<CostomErrorView> m_errorView;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
    std::shared_ptr<platform::ui::RefreshFooter> m_footer;
    std::vector<CollectionModel> m_sourceArray;
};

}
