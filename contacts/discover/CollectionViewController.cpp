/*
 * Keeps the shown collections in one array, which the table reads by section. Loading fills it
 * with the first page; pull-down and pull-up then ask CollectionBussiness for more, with the first
 * or last entry as reference, and merge the replies into it. Deleting goes to the server first,
 * and the stored row and the array follow when that succeeds. Replies reach the screen through
 * weak pointers, so a request still out does not keep a closed screen alive.
 */
#include "contacts/discover/CollectionViewController.h"

#include "contacts/discover/CollectionBussiness.h"
#include "contacts/discover/CollectionTable.h"
#include "contacts/discover/CollectionTableViewTextCell.h"
#include "contacts/discover/ConllectionDetailViewController.h"
#include "contacts/discover/DiscoverKeys.h"
#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "core/util/UIHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/NavigationController.h"
#include "shell/OutsideServices.h"
#include "shell/TabJumpNotice.h"
#include "kit/ColorHex.h"
#include "kit/Hub.h"

#include <algorithm>

namespace vq {

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {

constexpr double kCollectionRowHeight = 100;
constexpr double kCollectionSectionGap = 0.3;
constexpr double kCollectionListTop = 64;

// Below the navigation bar, so the first row is not under it.
platform::Rect collectionListFrame()
{
    // On a 667 high screen the list is 667 - 64 = 603 high, so it ends at the bottom edge.
    const auto screen = platform::Screen::main().size();
    return {0, kCollectionListTop, screen.width, screen.height - kCollectionListTop};
}

std::weak_ptr<CollectionViewController> weakCollectionList(CollectionViewController& screen)
{
    // shared_from_this needs the screen to be held by a shared_ptr already, as make() sees to;
    // neither this helper nor the getters of the list and the empty view can be used in the
    // constructor.
    return std::static_pointer_cast<CollectionViewController>(screen.shared_from_this());
}

}

const std::shared_ptr<TableView>& CollectionViewController::CollectionTableView()
{
    if (!m_tableView) {
        m_tableView = TableView::make(collectionListFrame(), TableView::Style::Grouped);
        auto self = std::static_pointer_cast<CollectionViewController>(shared_from_this());
        // The screen owns the table, so the table is given weak pointers; strong ones both ways
        // would keep both alive.
        m_tableView->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
        m_tableView->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
        m_tableView->setBackgroundColor(*colorWithHexString("#F2F2F2"));
        m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    }
    return m_tableView;
}

const std::shared_ptr<CostomErrorView>& CollectionViewController::errorView()
{
    if (!m_errorView) {
        m_errorView = CostomErrorView::make(platform::Screen::main().bounds(), kTextCollectionEmpty, std::string(), kTextGoDiscover);
        m_errorView->setHidden(true);
        m_errorView->loadBtnClick = [weak = weakCollectionList(*this)] {
            if (auto self = weak.lock())
                self->jumpToDiscover();
        };
    }
    return m_errorView;
}

void CollectionViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setTitle(kTextCollectionTitle);
    view()->addSubview(CollectionTableView());
    view()->addSubview(errorView());
    // Must come before the first refresh below, which takes an empty array to mean that there are
    // no collections and shows the empty view.
    getCollection();
    // The screen owns both refresh controls and they hold these callbacks; a strong capture would
    // close a cycle.
    m_header = platform::ui::RefreshHeader::make([weak = weakCollectionList(*this)] {
        if (auto self = weak.lock())
            self->headerWithRefreshingInterface();
    });
    m_footer = platform::ui::RefreshFooter::make([weak = weakCollectionList(*this)] {
        if (auto self = weak.lock())
            self->footerWithRefreshingInterface();
    });
    m_header->attachTo(CollectionTableView());
    m_footer->attachTo(CollectionTableView());
    headerWithRefreshingInterface();
}

void CollectionViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    OutsideServices::shared().pageAnalytics().beginPage(kPageViewCollection);
}

void CollectionViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    OutsideServices::shared().pageAnalytics().endPage(kPageViewCollection);
}

void CollectionViewController::getCollection()
{
    // Appends without looking for repeats, unlike merge(), so it belongs to the first load; a
    // second call would add the same rows again.
    const auto rows = CollectionTable::first(kCollectionPageSize);
    m_sourceArray.insert(m_sourceArray.end(), rows.begin(), rows.end());
}

void CollectionViewController::headerWithRefreshingInterface()
{
    // Ends only the pull-up's display: a request it has sent goes on, and the rows it brings are
    // still merged.
    if (m_footer)
        m_footer->endRefreshing();
    if (m_sourceArray.empty()) {
        if (m_header)
            m_header->endRefreshing();
        showEmptyView();
        return;
    }
    const auto weak = weakCollectionList(*this);
    CollectionBussiness::getCollectionInfoFromRKTBServerWithHeaderInterFace(m_sourceArray.front(),
        [weak](const CollectionBussiness::Models& rows) {
            auto self = weak.lock();
            if (!self)
                return;
            self->merge(rows);
            if (self->m_header)
                self->m_header->endRefreshing();
        },
        [weak](const std::optional<std::string>& text) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_header)
                self->m_header->endRefreshing();
            Hub::showError(text.value_or(""), self->view());
        });
}

void CollectionViewController::footerWithRefreshingInterface()
{
    const auto weak = weakCollectionList(*this);
    // The list may be empty here, where back() would be undefined; the request then goes out
    // without a reference row.
    const std::optional<CollectionModel> last = m_sourceArray.empty() ? std::nullopt : std::optional(m_sourceArray.back());
    CollectionBussiness::getCollectionInfoFromRKTBServerWithInterface(last,
        [weak](const CollectionBussiness::Models& rows) {
            auto self = weak.lock();
            if (!self || !self->m_footer)
                return;
            // An empty reply marks the end of the collections. A reply with only rows already
            // shown does not: it adds nothing and ends as usual.
            if (rows.empty()) {
                self->m_footer->endRefreshingWithNoMoreData();
                return;
            }
            self->merge(rows);
            self->m_footer->endRefreshing();
        },
        [weak](const std::optional<std::string>& text) {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->m_footer)
                self->m_footer->endRefreshing();
            Hub::showError(text.value_or(""), self->view());
        });
}

void CollectionViewController::merge(const std::vector<CollectionModel>& rows)
{
    if (rows.empty())
        return;
    std::vector<CollectionModel> fresh = rows;
    // Each shown row strikes its match from the copy, and what is left is added. With ids 9 and 8
    // shown, a reply of 8 and 7 leaves 7, and the list becomes 9, 8, 7.
    for (const auto& shown : m_sourceArray) {
        const auto same = std::find_if(fresh.begin(), fresh.end(), [&](const CollectionModel& row) { return row._id == shown._id; });
        if (same != fresh.end())
            fresh.erase(same);
    }
    m_sourceArray.insert(m_sourceArray.end(), fresh.begin(), fresh.end());
    CollectionTableView()->reloadData();
}

void CollectionViewController::showEmptyView()
{
    errorView()->setHidden(false);
    CollectionTableView()->setHidden(true);
}

void CollectionViewController::jumpToDiscover()
{
    postTabJump(kDiscoverTabIndex);
    // Leaves this screen too, so its navigation stack does not stay on the empty list.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

int CollectionViewController::numberOfSectionsInTableView(TableView&)
{
    return static_cast<int>(m_sourceArray.size());
}

// The section is the collection's index and the row is 0. One row to a section lets the headers
// and footers part the rows: the separators are off, and 0.3 + 0.3 = 0.6 of space lies between
// two.
int CollectionViewController::numberOfRowsInSection(TableView&, int)
{
    return 1;
}

std::shared_ptr<platform::ui::TableViewCell> CollectionViewController::cellForRowAtIndexPath(TableView& tableView, IndexPath path)
{
    auto cell = CollectionTableViewTextCell::cellWithTableView(tableView);
    const auto section = static_cast<std::size_t>(path.section);
    // A section past the end gives a cell that is not filled, instead of a read outside the array.
    if (section < m_sourceArray.size())
        cell->setCollectionModel(m_sourceArray[section]);
    return cell;
}

void CollectionViewController::commitEditingStyle(TableView&, platform::ui::TableViewCellEditingStyle style, IndexPath path)
{
    if (style == platform::ui::TableViewCellEditingStyle::Delete)
        deleteCollection(static_cast<std::size_t>(path.section));
}

void CollectionViewController::deleteCollection(std::size_t index)
{
    // Checked before anything changes: without a network nothing is sent and the row stays.
    if (!networkIsReachable()) {
        showNoNetworkAlert();
        return;
    }
    if (index >= m_sourceArray.size())
        return;
    const auto collectionId = m_sourceArray[index]._id;
    Collectioninterface interface;
    interface.init();
    interface.collection_id = collectionId;
    const auto weak = weakCollectionList(*this);
    CollectionBussiness::deleteCollectionInfoFromServerWithInterface(interface,
        [weak, collectionId](const CollectionBussiness::Models&) {
            // Done before the screen is looked for: the server has deleted the collection, so the
            // stored row must go even if the screen was closed meanwhile, or it could be listed
            // again on the next visit.
            if (collectionId)
                CollectionTable::remove(*collectionId);
            auto self = weak.lock();
            if (!self)
                return;
            Hub::showSuccess(kTextDeleted, self->view());
            // The list may have changed while the request was out: remove by id, not by place.
            auto& list = self->m_sourceArray;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const CollectionModel& row) { return row._id == collectionId; }),
                       list.end());
            self->CollectionTableView()->reloadData();
            if (list.empty())
                self->showEmptyView();
        },
        [weak](const std::optional<std::string>&) {
            // Neither the array nor the stored row is touched before the server's answer, so a
            // failure has nothing to undo.
            if (auto self = weak.lock())
                Hub::showError(kTextCollectionDeleteFailed, self->view());
        });
}

void CollectionViewController::didSelectRowAtIndexPath(TableView& tableView, IndexPath path)
{
    tableView.deselectRow(path, true);
    const auto section = static_cast<std::size_t>(path.section);
    auto navigation = navigationController();
    if (section >= m_sourceArray.size() || !navigation)
        return;
    const auto& collection = m_sourceArray[section];
    auto page = ConllectionDetailViewController::make();
    // Only the page gets the marked address; the entry in the array keeps its own.
    page->setUrlString(ConllectionDetailViewController::markedAddress(collection.address.value_or("")));
    page->setTitle(collection.title.value_or(""));
    navigation->pushViewController(page, true);
}

double CollectionViewController::heightForRowAtIndexPath(TableView&, IndexPath)
{
    return kCollectionRowHeight;
}

double CollectionViewController::heightForHeaderInSection(TableView&, int)
{
    return kCollectionSectionGap;
}

double CollectionViewController::heightForFooterInSection(TableView&, int)
{
    return kCollectionSectionGap;
}

}
