/*
 * Loads, refreshes and pages the feed. A pull down or a load-more takes a query from m_feed and
 * sends it through ClassNewsBusiness, and the reply ends in a succeeded or failed method. On
 * success that method updates m_feed first, then measures the heights and then reloads the table,
 * since both later steps depend on the new list. Label type and title are reset together wherever
 * the feed returns to all categories.
 */
#include "classcircle/FirstViewController.h"

#include "classcircle/Keys.h"
#include "classcircle/SendResultNotice.h"
#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "core/util/LeadingInteger.h"
#include "platform/foundation/WeakAction.h"
#include "kit/Hub.h"

namespace vq {

namespace {

bool isAllCategories(const std::optional<std::string>& labelType)
{
    // Compares the number at the start of the label type, so "0" means all categories and "2" does
    // not. An unset label type is parsed as empty text.
    return leadingInteger(labelType.value_or("")) == 0;
}

// The engine's text, or a plain one when a failure came without any.
std::string failureText(const std::optional<std::string>& text)
{
    return isEmptyText(text) ? std::string(kBusyText) : *text;
}

void saveEmptyState(const char* value)
{
    saveUserDefault(platform::Value(std::string(value)), kUserDefaultClassCircle);
}

}

void FirstViewController::loadHoistoryData()
{
    m_feed->loadCached();
    m_footer->setHidden(false);
    calculateHeight(m_feed->cellList());
}

void FirstViewController::headerWithRefreshingInterface()
{
    // Lifts the no-more-data state left by an earlier last page, so older moments can be loaded
    // again after the refresh.
    m_footer->resetNoMoreData();
    m_push.clearNewMoments();
    headerWithRefreshing(m_feed->pullDownQuery());
}

void FirstViewController::headerWithRefreshing(const GetClassNewsListInterface& interface)
{
    // The callbacks hold the controller weakly: a reply that arrives after the screen is gone is
    // dropped, and a slow request does not keep the screen alive. The query is captured by value
    // because the reply handlers still need its label type.
    std::weak_ptr<FirstViewController> weak = std::static_pointer_cast<FirstViewController>(shared_from_this());
    ClassNewsBusiness::getClassNewsListFromServer(interface,
        [weak, interface](const GetClassNewsListModel& reply) {
            if (const auto self = weak.lock())
                self->pullDownSucceeded(interface, reply);
        },
        [weak, interface](const std::optional<std::string>& text) {
            if (const auto self = weak.lock())
                self->pullDownFailed(interface, text);
        });
}

void FirstViewController::pullDownSucceeded(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply)
{
    if (!reply.add.empty())
        m_footer->setHidden(false);
    hideEmptyState();
    m_feed->mergePullDown(query, reply);
    // Failed sends are loaded just for the all-categories list, and before calculateHeight, so
    // that the heights are measured on the list as it stands after both steps.
    if (isAllCategories(query.label_type))
        loadFailRequestList();
    calculateHeight(m_feed->cellList());
    if (!m_push.hasInteractions())
        tabBarItem()->setBadgeValue(std::string(kBadgeHidden));
    // Tests the merged feed, not the reply: an empty reply on top of 20 held entries does not
    // bring up the empty state.
    if (!m_feed->isEmpty()) {
        hideEmptyState();
        saveEmptyState("");
    } else {
        showNobodyPostedState();
        saveEmptyState(kEmptyStateNobodyPosted);
    }
    // Set after mergePullDown, so during the merge the feed still has the earlier value.
    m_feed->setLastLabelType(query.label_type.value_or(""));
    m_header->endRefreshing();
    reloadAndScrollToTop();
}

void FirstViewController::pullDownFailed(const GetClassNewsListInterface& query, const std::optional<std::string>& text)
{
    // With entries on screen a failure is just a passing message. The network empty state is shown
    // and saved when there is nothing else to show.
    if (!m_feed->isEmpty()) {
        Hub::showError(failureText(text), view());
    } else {
        showNetworkEmptyState();
        saveEmptyState(kEmptyStateNetworkFailed);
    }
    if (isAllCategories(query.label_type)) {
        loadFailRequestList();
        calculateHeight(m_feed->cellList());
    }
    // Needed on failure too, or the header would go on showing a running refresh.
    m_header->endRefreshing();
}

void FirstViewController::reloadAndScrollToTop()
{
    m_table->reloadData();
    m_table->scrollRectToVisible({0, 0, 1, 1}, false);
}

void FirstViewController::loadFailRequestList()
{
    m_feed->loadFailRequestList();
}

void FirstViewController::footerWithRefreshingInterface()
{
    footerWithRefreshing(m_feed->loadMoreQuery());
}

void FirstViewController::footerWithRefreshing(const GetClassNewsListInterface& interface)
{
    std::weak_ptr<FirstViewController> weak = std::static_pointer_cast<FirstViewController>(shared_from_this());
    ClassNewsBusiness::getClassNewsListFromServer(interface,
        [weak, interface](const GetClassNewsListModel& reply) {
            if (const auto self = weak.lock())
                self->loadMoreSucceeded(interface, reply);
        },
        platform::weakAction(weak, &FirstViewController::loadMoreFailed));
}

void FirstViewController::loadMoreSucceeded(const GetClassNewsListInterface& query, const GetClassNewsListModel& reply)
{
    Hub::hideHUDForView(m_table);
    // Goes before the check of the page, so that for an empty page the no-more-data state is the
    // last one set.
    m_footer->endRefreshing();
    if (!reply.add.empty())
        m_footer->setHidden(false);
    else
        m_footer->endRefreshingWithNoMoreData();
    m_feed->appendPage(query, reply);
    calculateHeight(m_feed->cellList());
    m_table->reloadData();
    m_feed->setLastLabelType(query.label_type.value_or(""));
}

// Differs from pullDownFailed in that the empty state is shown but not saved to the user defaults.
void FirstViewController::loadMoreFailed(const std::optional<std::string>& text)
{
    if (!m_feed->isEmpty())
        Hub::showError(failureText(text), view());
    else
        showNetworkEmptyState();
    m_footer->endRefreshing();
}

// A null model is stored and changes nothing else. A real one moves the screen back to all
// categories before it is inserted at the front. m_menu may still be null here, m_feed may not.
void FirstViewController::setModel(std::shared_ptr<ClassNewsModel> model)
{
    m_model = std::move(model);
    if (!m_model)
        return;
    if (m_menu)
        m_menu->classHeadButton()->setTitle(std::string(kTitleClassCircle));
    m_feed->setLabelType(kAllCategories);
    m_feed->setLastLabelType(kAllCategories);
    m_feed->insertFirst(m_model);
    calculateHeight(m_feed->cellList());
    if (!m_feed->isEmpty())
        hideEmptyState();
}

void FirstViewController::updateRow0()
{
    // Needs at least two entries: with one entry nothing is selected, with two the first is
    // selected and brought to the top.
    if (!m_table || m_feed->cellList().size() <= 1)
        return;
    m_table->selectRow(platform::ui::IndexPath{0, 0}, false, platform::ui::TableView::ScrollPosition::Top);
}

void FirstViewController::refreshSendClassNews(const platform::Notification& notification)
{
    const auto* result = sendResultOf(notification);
    if (!result)
        return;
    m_feed->applySendResult(*result);
    reloadTable();
}

void FirstViewController::cleanCellList()
{
    // The label type is reset before the refresh because the refresh takes its query from m_feed.
    // Without a table the feed is just emptied and no request goes out.
    m_feed->clear();
    if (m_menu)
        m_menu->classHeadButton()->setTitle(std::string(kTitleClassCircle));
    m_feed->setLabelType(kAllCategories);
    if (m_table)
        headerWithRefreshingInterface();
}

void FirstViewController::reloadTable()
{
    if (m_table)
        m_table->reloadData();
}

}
