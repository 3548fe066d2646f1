#pragma once

#include "contacts/contactbook/HomeContactModels.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableViewController.h"

#include <memory>
#include <vector>

namespace vq {

// The contacts tab: the customer-service row, then the current child's class teachers with call
// buttons. Shows the teachers kept in "TeacherAddress" at once, then refreshes them by a
// pull-down that it starts itself; a failed refresh keeps what is shown, silently.
class MessageTableViewController : public platform::ui::TableViewController {
public:
    MessageTableViewController();
    static std::shared_ptr<MessageTableViewController> make();
    std::string className() const override { return "MessageTableViewController"; }

    const std::vector<LeaderAddressBookModel>& teacheList() const { return m_teacheList; }
    const std::shared_ptr<platform::ui::RefreshHeader>& refreshHeader() const { return m_header; }

    void getHistory();
    void headerWithRefreshingInterface();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    double heightForHeaderInSection(platform::ui::TableView&, int section) override;
    double heightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;

private:
    // Opens "tel://" with the number, or says on the screen that it cannot be dialled.
    void dialPhone(const std::string& phone);
    // Lines only between teachers: none at all when a single teacher is listed.
    bool rowSeparatorsShown() const { return m_teacheList.size() != 1; }

    std::vector<LeaderAddressBookModel> m_teacheList;
    std::shared_ptr<platform::ui::RefreshHeader> m_header;
};

}
